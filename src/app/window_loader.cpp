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

}  // namespace

std::unique_ptr<Display> load_window_display(const ViewSettings& settings) {
    const std::string folder = program_folder();
    // Beside the program in the build tree, or where the installation puts it.
    void* module = nullptr;
    for (const char* place : {"", VORLIX_WINDOW_MODULE_FROM_PROGRAM "/"}) {
        const std::string path = folder + place + VORLIX_WINDOW_MODULE;
        module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr || access(path.c_str(), F_OK) == 0) break;  // one that is there but fails says why
    }
    const auto open = module != nullptr ? reinterpret_cast<Display* (*)(const ViewSettings&)>(
                                              dlsym(module, "vorlix_open_window_display"))
                                        : nullptr;
    if (open == nullptr) {
        const char* reason = dlerror();
        std::fprintf(stderr, "vorlix: no window: %s\n", reason != nullptr ? reason : "no window module");
        return nullptr;
    }
    // Never unloaded: SDL may keep threads of its own until the program ends.
    return std::unique_ptr<Display>(open(settings));
}
