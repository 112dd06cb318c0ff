#pragma once

#include "settings/settingskeys.h"

// Spaced review's keys of "SystemSet": the recall the schedule aims at, in percent (70 … 97),
// and how many words never studied "今日复习" brings in per day.
namespace Keys::SystemSet {
inline constexpr IntKey DesiredRetention{kSection, "DesiredRetention", 90};
inline constexpr IntKey NewWordsPerDay{kSection, "NewWordsPerDay", 20};
} // namespace Keys::SystemSet
