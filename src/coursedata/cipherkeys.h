#pragma once

#include "coursedata/cipher.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"

#include <QByteArray>

// The course password and the two text-field keys are never kept as they are: each is
// built at run time by decrypting a hexadecimal constant with a key constant. The six
// constants are the defaults of section "DataKeys" of "Config.ini", so a course built
// with other secrets can be opened by writing its constants there. Key constants are
// taken as the UTF-8 bytes of the setting (the built-in ones are plain ASCII).
//
// What these functions return opens every course file: never log or show it.

namespace Keys::DataKeys {
inline constexpr const char *kSection = "DataKeys";
// 64 hexadecimal digits and a key of 32 bytes.
inline const TextKey CoursePassword{kSection, "CoursePassword",
                                    "65C8C8A8E0238BD07B4A859D8B71923B6BA0813EE04603FB45F23558AC4A6B06"};
inline const TextKey CoursePasswordKey{kSection, "CoursePasswordKey", "Gondola@Rialto#Canal.Grande-1591"};
// 64 hexadecimal digits and a key of 30 bytes.
inline const TextKey WordTextKey{kSection, "WordTextKey",
                                 "3022F5745AF17E1F609C6C81761E1F34F378F13FCB57B7564E7B3E8B10530C39"};
inline const TextKey WordTextKeyKey{kSection, "WordTextKeyKey", "Pennello~Tavolozza%Affresco=08"};
// 64 hexadecimal digits and a key of 27 bytes.
inline const TextKey SentenceTextKey{kSection, "SentenceTextKey",
                                     "2BDE97CF083732334AE66025F178E559ECBD2BA037EBF2E1418E69E20390B2FD"};
inline const TextKey SentenceTextKeyKey{kSection, "SentenceTextKeyKey", "Lanterna*Faro|Scogliera^Mar"};
} // namespace Keys::DataKeys

namespace CourseSecrets {

// `settings` may be null: the built-in constants are used then.
inline QByteArray build(const IniFile *settings, const TextKey &hexKey, const TextKey &keyKey)
{
    const QString hex = settings ? settings->read(hexKey) : hexKey.defaultValue();
    const QString key = settings ? settings->read(keyKey) : keyKey.defaultValue();
    return DesCipher(key.toUtf8()).decrypt(hex);
}

inline QByteArray coursePassword(const IniFile *settings)
{
    return build(settings, Keys::DataKeys::CoursePassword, Keys::DataKeys::CoursePasswordKey);
}

inline QByteArray wordTextKey(const IniFile *settings)
{
    return build(settings, Keys::DataKeys::WordTextKey, Keys::DataKeys::WordTextKeyKey);
}

inline QByteArray sentenceTextKey(const IniFile *settings)
{
    return build(settings, Keys::DataKeys::SentenceTextKey, Keys::DataKeys::SentenceTextKeyKey);
}

} // namespace CourseSecrets
