/*
 * Maps Windows-style library calls onto dlopen, dlsym and dladdr. A library name becomes
 * lib<base>.so in the folder of the running program, which is found through the /proc/self/exe
 * link. Libraries are loaded only by absolute path.
 */
#include "Library.h"

#include <dlfcn.h>

#include <filesystem>

std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

std::string LibraryPathForName(const std::string& name)
{
    // Names with either kind of slash are rejected, so a name can only pick a file in the program
    // folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos)
        return {};
    std::string base = name;
    const std::string dll = ".dll";
    // Strips a trailing .dll in any letter case. Example: "Foo.DLL" and "Foo" both give
    // <folder>/libFoo.so. The check is strict, so a name that is only ".dll" keeps it.
    if (base.size() > dll.size()) {
        std::string tail = base.substr(base.size() - dll.size());
        for (char& c : tail)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tail == dll)
            base.resize(base.size() - dll.size());
    }
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return {};
    return folder + "/lib" + base + ".so";
}

ModuleHandle LoadLibrary(const std::string& name)
{
    const std::string path = LibraryPathForName(name);
    return path.empty() ? nullptr : LoadLibraryPath(path);
}

ModuleHandle LoadLibraryPath(const std::string& absolutePath)
{
    if (absolutePath.empty() || absolutePath.front() != '/')
        return nullptr;
    // RTLD_NOW resolves every symbol at load, so a missing symbol fails here rather than at a
    // later call. RTLD_LOCAL keeps the library's symbols out of global lookup.
    return dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(ModuleHandle module, const char* name)
{
    return module && name ? dlsym(module, name) : nullptr;
}

void FreeLibrary(ModuleHandle module)
{
    if (module)
        dlclose(module);
}

std::string ModuleFileOf(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    const std::string file = info.dli_fname;
    // An absolute path from dladdr is returned as it is.
    if (!file.empty() && file.front() == '/')
        return file;
    // The main program is reported by the name it was started with.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}
