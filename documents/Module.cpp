#include "Module.h"

#include "text/ProgramFolder.h"

#include <map>
#include <mutex>
#include <string_view>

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

OpenedModule opened(const char *name, const char *entry, std::uint32_t interface, ModuleEntry linked)
{
    if (linked)
        return {linked(), {}};
    const std::string file = moduleFile(name);
    if (file.empty())
        return {nullptr, "the program's folder is not known"};
    void *module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return {nullptr, dlerror()};
    const auto found = reinterpret_cast<ModuleEntry>(dlsym(module, entry));
    const void *table = found ? found() : nullptr;
    // Every table begins with its interface.
    if (!table || *static_cast<const std::uint32_t *>(table) != interface) {
        dlclose(module);
        return {nullptr, file + ": " + (found ? "of another version of the program" : "not a module of this program")};
    }
    return {table, {}};
}

#else

namespace {

OpenedModule opened(const char *, const char *, std::uint32_t, ModuleEntry linked)
{
    if (linked)
        return {linked(), {}};
    return {nullptr, "this build has no modules"};
}

#endif

} // namespace

const OpenedModule &openModule(const char *name, const char *entry, std::uint32_t interface, ModuleEntry linked)
{
    // A few modules, each asked for again and again.
    static std::mutex guard;
    static std::map<std::string, OpenedModule, std::less<>> modules;
    const std::lock_guard lock(guard);
    if (const auto found = modules.find(std::string_view(name)); found != modules.end())
        return found->second;
    return modules.emplace(name, opened(name, entry, interface, linked)).first->second;
}
