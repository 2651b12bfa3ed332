#include "app/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// The folder of the running program, with its final slash; empty when unknown.
std::string program_folder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

// The module's entry of that name; null, with the reason on standard error,
// when the module cannot be loaded. Never unloaded: SDL may keep threads of
// its own until the program ends.
void* window_module_entry(const char* name) {
    const std::string folder = program_folder();
    // Beside the program in the build tree, or where the installation puts it.
    void* module = nullptr;
    for (const char* place : {"", VORLIX_WINDOW_MODULE_FROM_PROGRAM "/"}) {
        const std::string path = folder + place + VORLIX_WINDOW_MODULE;
        module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr || access(path.c_str(), F_OK) == 0) break;  // one that is there but fails says why
    }
    void* entry = module != nullptr ? dlsym(module, name) : nullptr;
    if (entry == nullptr) {
        const char* reason = dlerror();
        std::fprintf(stderr, "vorlix: no window: %s\n", reason != nullptr ? reason : "no window module");
    }
    return entry;
}

}  // namespace

std::unique_ptr<Display> load_window_display(const ViewSettings& settings) {
    const auto open = reinterpret_cast<Display* (*)(const ViewSettings&)>(window_module_entry("vorlix_open_window_display"));
    if (open == nullptr) return nullptr;
    return std::unique_ptr<Display>(open(settings));
}

int run_explore_window(const ExploreStart& start) {
    const auto run = reinterpret_cast<ExploreRunner>(window_module_entry("vorlix_run_explore_window"));
    if (run == nullptr) return 1;
    return run(start);
}
