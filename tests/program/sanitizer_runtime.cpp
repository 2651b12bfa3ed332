// Linked into the vorlix program of the sanitizer build only.
//
// SDL_Quit unloads the libraries SDL opened at run time, a GL driver among
// them when the window is drawn through a renderer. What they still held then
// would be reported as leaks from an unknown module, which no suppression can
// name. Unloading nothing keeps their memory reachable and every report
// attributable; a leak of the program's own is reported as before.
//
// The suppressions file holds the few leaks left inside system libraries.

extern "C" int dlclose(void* /*handle*/) { return 0; }

extern "C" const char* __lsan_default_options() { return "print_suppressions=0:suppressions=" VORLIX_LSAN_SUPPRESSIONS; }
