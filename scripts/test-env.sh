# Services the tests need: a virtual X server and a PulseAudio server with a null sink and
# a loop-back microphone. Sourced by test.sh.

start_test_services() {
    export ZV_RUNTIME=$(mktemp -d /tmp/zv-test-XXXXXX)
    chmod 700 "$ZV_RUNTIME"
    export XDG_RUNTIME_DIR=$ZV_RUNTIME

    export DISPLAY=:93
    if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
        Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
        echo $! >"$ZV_RUNTIME/xvfb.pid"
        for _ in $(seq 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
    fi

    if command -v pulseaudio >/dev/null; then
        pulseaudio -D --exit-idle-time=-1 --disallow-exit -n --system=false \
            --load='module-null-sink sink_name=nullsink' \
            --load='module-native-protocol-unix' \
            --load='module-remap-source master=nullsink.monitor source_name=loopmic source_properties=device.description=LoopbackMic' \
            >/dev/null 2>&1 || true
        for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
        if pactl info >/dev/null 2>&1; then
            # Keep the sink warm so the first seconds of a recording are not lost.
            parec --latency-msec=10 -d nullsink.monitor >/dev/null 2>&1 &
            echo $! >"$ZV_RUNTIME/parec.pid"
            # A fresh null sink runs in 2-second blocks until that stream has settled it.
            sleep 2
            export ZV_TEST_PULSE=1
        else
            echo "warning: PulseAudio did not start; audio device tests are skipped" >&2
        fi
    fi
}

stop_test_services() {
    for f in "$ZV_RUNTIME"/parec.pid "$ZV_RUNTIME"/xvfb.pid; do
        [[ -f $f ]] && kill "$(cat "$f")" 2>/dev/null || true
    done
    # Only our own server: its pid file lives in our private runtime folder.
    local pulse_pid
    pulse_pid=$(cat "$ZV_RUNTIME/pulse/pid" 2>/dev/null || true)
    pactl exit >/dev/null 2>&1 || { [[ -n $pulse_pid ]] && kill "$pulse_pid" 2>/dev/null; } || true
    rm -rf "$ZV_RUNTIME"
}
