#pragma once

class Clock;
class IniFile;
class Messenger;

// Program-wide values shared by the shell and the hosted module.
struct ShellState
{
    int moduleKind = 0;     // 0 none … 15, see ModuleKind
    bool autoSpeak = false; // a hands-free sequence is running
    int tempo = 0;          // tempo change of study sounds in percent, −50 … 50
    int lessonHintCount = 0;
};

// The services a window or module receives instead of reaching for globals.
struct AppContext
{
    IniFile &settings;
    Clock &clock;
    Messenger &messenger;
    ShellState &state;
};
