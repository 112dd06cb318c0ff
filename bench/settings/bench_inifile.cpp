#include "settings/inifile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Every read goes to the file: how long a module start that reads a dozen keys waits.
static void BM_ReadKeyFromTypicalFile(benchmark::State &state)
{
    QTemporaryDir dir;
    IniFile ini(dir.path() + QStringLiteral("/Config.ini"));
    for (int s = 0; s < 10; ++s)
        for (int k = 0; k < 20; ++k)
            ini.writeInteger(QStringLiteral("Section%1").arg(s), QStringLiteral("Key%1").arg(k), k);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.readInteger(QStringLiteral("Section9"), QStringLiteral("Key19"), 0));
}
BENCHMARK(BM_ReadKeyFromTypicalFile);

static void BM_WriteKey(benchmark::State &state)
{
    QTemporaryDir dir;
    IniFile ini(dir.path() + QStringLiteral("/Config.ini"));
    int i = 0;
    for (auto _ : state)
        ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), i++ % 50);
}
BENCHMARK(BM_WriteKey);
