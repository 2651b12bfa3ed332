// vorlix: a cyclic cellular automaton on a 16-colour screen.
#include "platform/window_loader.h"
#include "run/program.h"

int main(int argc, char** argv) { return vorlix_main(argc, argv, load_window_display); }
