/*
 * Checks the version texts: GetExeFileVersion and GetFileVersionText copy a file version into a
 * caller's buffer of a given room, and SystemVersionText joins a TSystemVersion into one
 * description. Buffers are filled with '#' or a known text first, so any write past the room, or
 * any write at all, shows. For the running system only the shape of the text is checked, since its
 * content depends on the host.
 */
#include "SystemVersion.h"

#include "Library.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

// Capacity is the room passed in, in wide characters including the terminator; Text is what the
// buffer must then hold.
struct TVersionCase
{
    size_t Capacity;
    const wchar_t* Text;
};

class ExeFileVersion : public testing::TestWithParam<TVersionCase>
{
};

// The test program carries FileVersion 6.11.3.621.
TEST_P(ExeFileVersion, CopiesAtMostTheRoomLessOneAndTerminates)
{
    wchar_t buffer[32];
    std::wmemset(buffer, L'#', 32);
    // A room of 5 takes "6.11" and its terminator; a room of 1 takes only the terminator.
    GetExeFileVersion(buffer, GetParam().Capacity);
    EXPECT_EQ(std::wstring(buffer), GetParam().Text);
    EXPECT_EQ(buffer[GetParam().Capacity], L'#'); // nothing written beyond the room
}

INSTANTIATE_TEST_SUITE_P(Rooms, ExeFileVersion,
                         testing::Values(TVersionCase{ExeFileVersionSize, L"6.11.3.621"},
                                         TVersionCase{5, L"6.11"}, TVersionCase{1, L""}),
                         [](const testing::TestParamInfo<TVersionCase>& info) {
                             return "Room" + std::to_string(info.param.Capacity);
                         });

TEST(FileVersionText, ALongVersionIsCutAndTerminated)
{
    // The four spare '#' characters past the room reveal any overrun.
    wchar_t buffer[ExeFileVersionSize + 4];
    std::wmemset(buffer, L'#', ExeFileVersionSize + 4);
    // Copying at most the room less one, ExeFileVersionSize leaves space for 19 characters and the
    // terminator.
    GetFileVersionText(LibraryPathForName("TestResourcesIni.dll"), buffer, ExeFileVersionSize);
    EXPECT_EQ(std::wstring(buffer), L"2024.1231.2359.5959"); // 19 of its 23 characters
    EXPECT_EQ(buffer[ExeFileVersionSize], L'#');
}

TEST(FileVersionText, AFileWithoutRecordLeavesTheBufferAlone)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("no version record here");
    file.close();
    // A file without a version record must leave even the prefilled text in place.
    wchar_t buffer[ExeFileVersionSize] = L"untouched";
    GetFileVersionText(file.fileName().toStdString(), buffer, ExeFileVersionSize);
    EXPECT_EQ(std::wstring(buffer), L"untouched");
}

struct TSystemCase
{
    const char* Name;
    TSystemVersion Version;
    const char* Text;
};

class SystemVersionTexts : public testing::TestWithParam<TSystemCase>
{
};

TEST_P(SystemVersionTexts, NameTheSystemWithItsBuild)
{
    EXPECT_EQ(SystemVersionText(GetParam().Version).toStdString(), GetParam().Text);
}

// The build keeps 16 bits, so 70000 - 65536 = 4464. With nothing reported, the text falls back to
// a fixed placeholder.
INSTANTIATE_TEST_SUITE_P(
    Systems, SystemVersionTexts,
    testing::Values(TSystemCase{"Distribution", {true, "Debian GNU/Linux 12 (bookworm)", "Linux", "6.1.0-18-amd64", 1},
                                "Debian GNU/Linux 12 (bookworm) Linux 6.1.0-18-amd64 (Build 1)"},
                    // the build keeps its low 16 bits, and a missing word leaves no blank behind
                    TSystemCase{"NoProductName", {true, "", "Linux", "5.10.0", 70000}, "Linux 5.10.0 (Build 4464)"},
                    TSystemCase{"NothingReported", {}, "Windows xxxx"}),
    [](const testing::TestParamInfo<TSystemCase>& info) { return info.param.Name; });

// Only the shape is checked, since the name and build vary with the host.
TEST(SystemVersionTexts, OfTheRunningSystemEndWithItsBuild)
{
    const QString text = GetWindowsVersionText();
    EXPECT_TRUE(text.contains(QStringLiteral(" (Build "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u')'));
}
