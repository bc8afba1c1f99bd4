/*
 * Opens a plug-in library with LoadLibraryA on Windows and dlopen elsewhere, keeps it only if it
 * exports GetInterface, and closes it on destruction. declare sends the interface object's
 * registering or refreshing notification. bind then looks up every name the world has declared and
 * every state-machine function in machineKinds, binding those found and listing the rest as
 * unresolved. Symbols become function pointers by copying their bytes, which needs function and
 * data pointers of one size.
 */
#include "engine_sim/loader.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace sim {

namespace {

using InterfaceFunction = BaseClass* (*)();

// On failure the reason goes into error and nullptr comes back.
void* openLibrary(const std::string& path, std::string& error)
{
#if defined(_WIN32)
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library)
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<void*>(library);
#else
    // RTLD_NOW resolves all the library's symbols at load, so a missing dependency fails here
    // rather than at a later call. RTLD_LOCAL keeps its symbols out of lookups in other libraries.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        error = dlerror();
    return library;
#endif
}

void closeLibrary(void* library)
{
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

void* findSymbol(void* library, const std::string& name)
{
#if defined(_WIN32)
    FARPROC found = GetProcAddress(reinterpret_cast<HMODULE>(library), name.c_str());
    void* address = nullptr;
    // FARPROC is a function pointer; memcpy copies its bits into a void* rather than casting
    // between function and data pointers.
    std::memcpy(&address, &found, sizeof address);
    return address;
#else
    return dlsym(library, name.c_str());
#endif
}

// Function pointers come from the library as addresses.
template <class Function>
Function asFunction(void* address)
{
    Function function = nullptr;
    static_assert(sizeof function == sizeof address, "function and data pointers differ in size");
    std::memcpy(&function, &address, sizeof function);
    return function;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& machineKinds()
{
    // Each pair holds the kind a smart object is created with and the exported function bound to
    // that kind; bind lists missing ones in this order.
    static const std::vector<std::pair<std::string, std::string>> kinds = {
        {"FSM_AttackZone00", "FSM_AttackZone_00"},
        {"FSM_CloudDialog", "FSM_CloudDialog"},
        {"FSM_GUARD", "FSM_GuardZone_00"},
        {"FSM_Ambush", "FSM_AmbushZone_00"},
        {"FSM_AmbushMultyZone", "FSM_AmbushZone_01"},
        {"FSM_PATROL", "FSM_PatrolZone_00"},
        {"FSM_PRODUCE_00", "FSM_ProduseUnits_00"},
        {"FSM_PRODUCE_01", "FSM_ProduseUnits_01"},
        {"FSM_PRODUCE_02", "FSM_ProduseUnits_02"},
        {"FSM_SABOTEUR", "FSM_SABOTEUR"},
    };
    return kinds;
}

// Opened in the body: m_error is made after m_library, so it cannot take the reason during
// m_library's initialisation.
Plugin::Plugin(const std::string& path)
{
    m_library = openLibrary(path, m_error);
    // Without GetInterface the engine has nothing to declare with: the library is no plug-in.
    if (m_library && !findSymbol(m_library, "GetInterface")) {
        m_error = path + " has no GetInterface";
        closeLibrary(m_library);
        m_library = nullptr;
    }
}

Plugin::~Plugin()
{
    if (m_library)
        closeLibrary(m_library);
}

void* Plugin::symbol(const std::string& name) const
{
    return m_library ? findSymbol(m_library, name) : nullptr;
}

BaseClass* Plugin::interfaceObject() const
{
    auto getInterface = asFunction<InterfaceFunction>(symbol("GetInterface"));
    return getInterface ? getInterface() : nullptr;
}

void Plugin::declare(World& world, bool refresh)
{
    // Only an interface object that is a GameExtension is notified. Any other object, or none,
    // leaves the world unbound, and m_unresolved keeps what an earlier bind left.
    auto* extension = dynamic_cast<GameExtension*>(interfaceObject());
    if (!extension)
        return;
    world.enterCall();
    if (refresh)
        extension->OnRefreshScriptFunctions();
    else
        extension->OnRegisterScriptFunctions();
    world.leaveCall();
    bind(world);
}

void Plugin::bind(World& world)
{
    // Each bind starts the unresolved list anew, so after a refresh it reports only what is
    // missing now.
    m_unresolved.clear();
    for (const DeclaredFunction& declared : world.declarations()) {
        // A declared name that is not exported keeps whatever function was bound to it before.
        if (void* address = symbol(declared.name))
            world.bindScriptFunction(declared.name, asFunction<ScriptFunction>(address));
        else
            m_unresolved.push_back(declared.name);
    }
    for (const auto& [kind, machine] : machineKinds()) {
        if (void* address = symbol(machine))
            world.bindKind(kind, asFunction<StateMachineFunction>(address));
        else
            m_unresolved.push_back(machine);
    }
}

}  // namespace sim
