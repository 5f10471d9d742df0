/*
 * Tests how TGasConnection loads and releases protocol libraries. A version gate judges the major
 * number against a threshold that depends on the exact library name. Each load case checks the
 * return value, IsLoaded, Protocol and whether the library stays in the process, all together. A
 * failed load must show exactly one scripted message box. Shutdown order is recorded through the
 * protocol's status callback. Residency is probed with dlopen, without loading anything.
 */
#include "GasConnection.h"
#include "RecordedCall.h"
#include "ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// True while the library file of a name is loaded in the process.
bool IsResident(const std::string& dllName)
{
    // A name with no path has no file, so it counts as not loaded.
    const std::string path = LibraryPathForName(dllName);
    if (path.empty())
        return false;
    // RTLD_NOLOAD returns a handle only if the file is already loaded, and never loads it. The
    // dlclose drops the extra reference the probe took.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Status callback: the context is the test's vector of kinds, and the third argument is ignored.
void Record(void* context, int kind, int)
{
    static_cast<std::vector<int>*>(context)->push_back(kind);
}

} // namespace

struct TGateCase
{
    const char* Name;
    int Version[4];
    bool Accepted;
};

class VersionGate : public testing::TestWithParam<TGateCase>
{
};

// The threshold is 5 for exactly "SerGasDL.dll" and 1 for the others. So {4,9,9,9} fails there but
// passes for "sergasdl.dll", and a major of INT_MIN, read as 2147483648, passes.
TEST_P(VersionGate, JudgesTheMajorNumberAgainstTheNamesThreshold)
{
    EXPECT_EQ(TGasConnection::VersionAccepted(GetParam().Name, GetParam().Version), GetParam().Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionGate,
    testing::Values(TGateCase{"ProtoTek.dll", {1, 0, 0, 0}, true}, TGateCase{"ProtoTek.dll", {0, 9, 9, 9}, false},
                    TGateCase{"ProtoGas.dll", {0, 99, 99, 99}, false},
                    TGateCase{"SerGasDL.dll", {4, 9, 9, 9}, false}, TGateCase{"SerGasDL.dll", {5, 0, 0, 0}, true},
                    // only the exact name has the higher threshold
                    TGateCase{"sergasdl.dll", {4, 9, 9, 9}, true}, TGateCase{"SerGasDL.DLL", {1, 0, 0, 0}, true},
                    // majors of 2147483648 and above are large unsigned numbers
                    TGateCase{"SerGasDL.dll", {INT_MIN, 0, 0, 0}, true},
                    TGateCase{"ProtoGas.dll", {-1, 0, 0, 0}, true}));

struct TLoadCase
{
    const char* DllName;
    bool Loads;
};

class ConnectionLoad : public testing::TestWithParam<TLoadCase>
{
};

TEST_P(ConnectionLoad, AcceptsOnlyABoundCurrentLibraryWithAnObject)
{
    // Captures the message boxes the load shows during this test, so their text, caption, flags
    // and owner can be checked.
    TScriptedMessageBox boxes;
    TGasConnection connection;
    connection.SetDllName(GetParam().DllName);

    EXPECT_EQ(connection.LoadProtocol(), GetParam().Loads);
    EXPECT_EQ(connection.IsLoaded(), GetParam().Loads);
    EXPECT_EQ(connection.Protocol != nullptr, GetParam().Loads);
    // A rejected library must not be left loaded in the process.
    EXPECT_EQ(IsResident(GetParam().DllName), GetParam().Loads);
    if (GetParam().Loads) {
        EXPECT_TRUE(boxes.Shown().empty());
        return;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Text, "SER dll not found or out of date!");
    EXPECT_EQ(boxes.Shown()[0].Caption, "Connection");
    EXPECT_EQ(boxes.Shown()[0].Flags, unsigned(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(boxes.Shown()[0].Owner, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, ConnectionLoad,
    testing::Values(TLoadCase{"TestProtoCurrent.dll", true}, TLoadCase{"TestProtoFive.dll", true},
                    TLoadCase{"TestProtoOld.dll", false}, TLoadCase{"TestProtoNoVersionExport.dll", false},
                    TLoadCase{"TestProtoNoVersionRecord.dll", false}, TLoadCase{"TestProtoNoObject.dll", false},
                    TLoadCase{"NoSuchProtocol.dll", false},
                    // names are looked up in the program's folder only
                    TLoadCase{"../bin/TestProtoCurrent.dll", false}));

// An empty name fails and leaves Protocol null.
TEST(Connection, EmptyNameFailsWithoutAMessage)
{
    TGasConnection connection;
    connection.SetDllName("");
    EXPECT_FALSE(connection.LoadProtocol());
    EXPECT_EQ(connection.Protocol, nullptr);
}

TEST(Connection, DefaultsToTheDeliveredLibrary)
{
    EXPECT_EQ(TGasConnection().GetDllName(), "ProtoGas.dll");
}

TEST(Connection, LoadsOnceAndKeepsItsNameWhileLoaded)
{
    TGasConnection connection;
    connection.SetDllName("TestProtoCurrent.dll");
    ASSERT_TRUE(connection.LoadProtocol());
    ComSerGas* protocol = connection.Protocol;

    // While a library is loaded, a new name is ignored. The second load returns true with the same
    // object, and the other library is never loaded.
    connection.SetDllName("TestProtoFive.dll");
    EXPECT_EQ(connection.GetDllName(), "TestProtoCurrent.dll");
    EXPECT_TRUE(connection.LoadProtocol());
    EXPECT_EQ(connection.Protocol, protocol);
    EXPECT_FALSE(IsResident("TestProtoFive.dll"));
}

struct TShutdownCase
{
    bool Connected;
    std::vector<int> Calls;
};

class ConnectionShutdown : public testing::TestWithParam<TShutdownCase>
{
};

TEST_P(ConnectionShutdown, EndsTheSessionThenDestroysThenUnloads)
{
    std::vector<int> calls;
    {
        TGasConnection connection;
        connection.SetDllName("TestProtoCurrent.dll");
        ASSERT_TRUE(connection.LoadProtocol());
        // The status callback records each call the protocol object receives until it is
        // destroyed.
        connection.Protocol->SetStatusCallback({&Record, &calls});
        if (GetParam().Connected)
            connection.Protocol->Connect();
    }
    // Leaving the block destroys the connection. The protocol is asked IsConnected, then gets
    // Disconnect if connected or ClosePort if not, then is destroyed, and the library is unloaded.
    EXPECT_EQ(calls, GetParam().Calls);
    EXPECT_FALSE(IsResident("TestProtoCurrent.dll"));
}

INSTANTIATE_TEST_SUITE_P(
    States, ConnectionShutdown,
    testing::Values(TShutdownCase{true, {rcIsConnected, rcDisconnect, rcDestroyed}},
                    TShutdownCase{false, {rcIsConnected, rcClosePort, rcDestroyed}}));

TEST(Connection, UnloadLeavesTheComponentReadyToLoadAgain)
{
    TGasConnection connection;
    connection.SetDllName("TestProtoCurrent.dll");
    ASSERT_TRUE(connection.LoadProtocol());
    connection.UnloadProtocol();
    EXPECT_FALSE(connection.IsLoaded());
    EXPECT_EQ(connection.Protocol, nullptr);
    EXPECT_FALSE(IsResident("TestProtoCurrent.dll"));
    // A second unload on an unloaded connection must do nothing harmful. Afterwards a new name is
    // taken and loads.
    connection.UnloadProtocol();

    connection.SetDllName("TestProtoFive.dll");
    EXPECT_TRUE(connection.LoadProtocol());
}

class DeliveredLibrary : public testing::TestWithParam<const char*>
{
};

// Each delivered name loads, reports not connected, and is unloaded when the connection is
// destroyed.
TEST_P(DeliveredLibrary, AnswersToEveryProtocolLibraryName)
{
    auto connection = std::make_unique<TGasConnection>();
    connection->SetDllName(GetParam());
    ASSERT_TRUE(connection->LoadProtocol());
    EXPECT_FALSE(connection->Protocol->IsConnected());
    connection.reset();
    EXPECT_FALSE(IsResident(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Names, DeliveredLibrary,
                         testing::Values("ProtoGas.dll", "ProtoTek.dll", "SarnikEcu.dll", "SerGasDL.dll"));
