#include "Module.h"

#include "text/ProgramFolder.h"

#if defined(CRYPTOLAB_MODULES) && defined(__linux__)
#include <dlfcn.h>

namespace {

// The module's file: in modules/ beside the executable in a build tree, or
// where the package installs it, named from the programs' folder.
std::string moduleFile(const char *name)
{
    const std::string folder = executableFolder();
    if (folder.empty())
        return {};
    const std::string file = std::string(name) + ".so";
    const std::string built = folder + "/modules/" + file;
    return isFile(built) ? built : folder + "/" CRYPTOLAB_MODULES "/" + file;
}

} // namespace

OpenedModule openModule(const char *name, const char *entry, std::uint32_t interface)
{
    const std::string file = moduleFile(name);
    if (file.empty())
        return {nullptr, "the program's folder is not known"};
    void *module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return {nullptr, dlerror()};
    using Entry = const void *(*)();
    const auto found = reinterpret_cast<Entry>(dlsym(module, entry));
    const void *table = found ? found() : nullptr;
    // Every table begins with its interface.
    if (!table || *static_cast<const std::uint32_t *>(table) != interface) {
        dlclose(module);
        return {nullptr, file + ": " + (found ? "of another version of the program" : "not a module of this program")};
    }
    return {table, {}};
}

#else

OpenedModule openModule(const char *, const char *, std::uint32_t)
{
    return {nullptr, "this build has no modules"};
}

#endif
