# Playback service, decoding, mixing, tempo, waveform pictures and audio file conversion.
pkg_check_modules(SAMPLERATE REQUIRED IMPORTED_TARGET GLOBAL samplerate)
target_link_libraries(zv_core PRIVATE PkgConfig::SAMPLERATE)

set(_dir ${CMAKE_CURRENT_SOURCE_DIR})
target_sources(zv_core PRIVATE
    ${_dir}/audiofile.cpp ${_dir}/audiofile.h
    ${_dir}/audiofilecopy.cpp ${_dir}/audiofilecopy.h
    ${_dir}/audiooutput.cpp ${_dir}/audiooutput.h
    ${_dir}/audiosink.cpp ${_dir}/audiosink.h
    ${_dir}/converter.cpp ${_dir}/converter.h
    ${_dir}/devicefeed.cpp ${_dir}/devicefeed.h
    ${_dir}/decoder.cpp ${_dir}/decoder.h
    ${_dir}/effects.cpp ${_dir}/effects.h
    ${_dir}/mixer.cpp ${_dir}/mixer.h ${_dir}/mixerqueue.h
    ${_dir}/playback.cpp ${_dir}/playback.h
    ${_dir}/ratedoubler.cpp ${_dir}/ratedoubler.h
    ${_dir}/soundfield.cpp ${_dir}/soundfield.h
    ${_dir}/tempo.cpp ${_dir}/tempo.h
    ${_dir}/wave.cpp ${_dir}/wave.h)
unset(_dir)
