// A plug-in for the loader's tests. Its two declaring notifications declare different script
// functions; it exports only some of them, and only two of the engine's state-machine functions.
#include <cstdint>
#include <initializer_list>

#include "engine_api/engine.h"

#define FAKE_EXPORT extern "C" PLUGIN_EXPORT

namespace {

void declareOnly(std::initializer_list<const char*> names)
{
    GameInterface::dllfnClearList();
    for (const char* name : names)
        GameInterface::AddFunctionToDeclarationList(name);
}

// The names it does not export are declared out of alphabetical order: the order they are reported
// in can then only be the declarations'.
class FakeInterface : public GameInterface {
public:
    void OnRegisterScriptFunctions() override
    {
        declareOnly({"FAKE_Registered", "FAKE_Zulu", "FAKE_Shared", "FAKE_Alpha"});
    }
    void OnRefreshScriptFunctions() override
    {
        declareOnly({"FAKE_Yankee", "FAKE_Shared", "FAKE_Refreshed", "FAKE_Bravo"});
    }
};

FakeInterface g_interface;

}  // namespace

FAKE_EXPORT BaseClass* GetInterface()
{
    return &g_interface;
}

FAKE_EXPORT int32_t FAKE_Registered(pParamList*)
{
    return 1;
}

FAKE_EXPORT int32_t FAKE_Refreshed(pParamList*)
{
    return 2;
}

FAKE_EXPORT int32_t FAKE_Shared(pParamList*)
{
    return 3;
}

FAKE_EXPORT int32_t FSM_CloudDialog(pSMARTOBJECT&, _str&, pMSG&)
{
    return 0;
}

FAKE_EXPORT int32_t FSM_PatrolZone_00(pSMARTOBJECT&, _str&, pMSG&)
{
    return 0;
}
