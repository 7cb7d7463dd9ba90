#pragma once
// portulon-tick's whole run over the table backend it is linked with:
//   portulon-tick [--ticks N] [--interval MS] [--time | --every]
// Returns the exit status (2 for a wrong command line).

int RunTick(int argc, char* argv[]);
