#include "benchmain.h"

#include <QCoreApplication>

// The main of every benchmark that needs nothing before its runs but an event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
