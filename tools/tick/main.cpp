// portulon-tick: N refreshes of the real window over this platform's tables (Tick.h).

#include "tools/tick/Tick.h"

int main(int argc, char* argv[])
{
    return RunTick(argc, argv);
}
