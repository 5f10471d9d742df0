// A running simulator with a small parameter set, and a raw client on its line.
#pragma once

#include "ComSerGas.h"
#include "EcuReply.h"
#include "EcuSimulator.h"
#include "RawSerialClient.h"

#include <gtest/gtest.h>
#include <memory>

class TEcuSimFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The 0x37 that the session tests read back from 0x40.
        Sim.DefineParam({.Id = 0x40, .Raw = {0x37}});
        Sim.DefineParam({.Id = 0x41, .ElementSize = 2, .Raw = {0x1234}});
        Sim.DefineParam({.Id = 0x42, .Signed = true, .Raw = {0xFE}});
        Sim.DefineParam({.Id = 0x43, .ElementSize = 2, .Signed = true, .Raw = {0xFED4}});
        Sim.DefineParam({.Id = 0x44, .Count = 5, .Raw = {1, 2, 3, 4, 5}});
        Sim.DefineParam({.Id = 0x45, .ElementSize = 2, .Count = 4, .Raw = {0x0102, 0x0304, 0xFFFF, 0}});
        // A map of 3 rows x 4 columns holding 0, 10, 20 ... and one of 2 x 3 words.
        TEcuParam map{.Id = 0x46, .Count = 12, .Columns = 4, .Raw = {}};
        for (uint32_t i = 0; i < 12; ++i)
            map.Raw.push_back(i * 10);
        Sim.DefineParam(map);
        Sim.DefineParam({.Id = 0x47, .ElementSize = 2, .Count = 6, .Columns = 3, .Raw = {}});
        // Start must succeed before SlavePath names the pseudo-terminal the client opens; a fatal
        // assertion here ends SetUp and the test body is not run.
        ASSERT_TRUE(Sim.Start());
        Client = std::make_unique<TRawSerialClient>(Sim.SlavePath());
        ASSERT_TRUE(Client->IsOpen());
    }

    // Appends the checksum, so callers pass the request bytes alone.
    TRawSerialClient::TExchange Request(const TBytes& bytes) { return Client->Transact(WithChecksum(bytes)); }

    void OpenSession()
    {
        // A fatal assertion in a helper only returns from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(Request({0x01, EcuCmdConnect, SessionStartConstant}).Reply, WithChecksum({ReplyOk, 0}));
    }

    // Declared before Client, so Client is destroyed first and closes its end before Sim is
    // destroyed.
    TEcuSimulator Sim;
    std::unique_ptr<TRawSerialClient> Client;
};
