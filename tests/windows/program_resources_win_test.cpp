/*
 * Checks the version information, manifest and icons embedded in the two shipped programs against
 * what the project itself says. Each row of the program table runs through three tests. The
 * version test asks the version API by file path, while the manifest and icon tests map the
 * program as data, copy a resource out as bytes and parse those bytes here. Expected values come
 * from the QUORLAN_VERSION constant, the table row, literals, and the picture that DrawWindowIcon
 * paints at run time. The tests share no state, so they can run in any order.
 */
#include "forms/window_icon.h"
#include "qt_print.h"
#include "quorlan/version.h"
#include "support/named_case.h"

#include <QImage>
#include <QVersionNumber>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include <windows.h>

namespace quorlan::test_support {
namespace {

// What Windows reads from the programs the package ships, read back with
// Windows' own calls: version information for a file's Properties and for
// inventory tools, the manifest the loader obeys, the icon Explorer, the
// Start menu and the uninstall entry show.
struct ProgramCase : NamedCase {
    // Used twice: to find the program in the shipped folder, and as the text its OriginalFilename
    // entry must hold.
    const char* file;
    const char* description;
};

const ProgramCase kPrograms[] = {
    {"window", "quorlan-settings.exe", "Quorlan Settings"},
    {"admin_tool", "quorlan-settings-db.exe", "Quorlan Settings command-line tool"},
};

std::wstring ShippedProgram(const char* file)
{
    return (QStringLiteral(QUORLAN_BUILD_DIR "/shipped/") + QString::fromLatin1(file)).toStdWString();
}

// unique_ptr skips its deleter for a null pointer, so a load that failed is never passed to
// FreeLibrary.
struct ModuleFree {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

// The program's resources, not its code: nothing of it runs.
Module ResourcesOf(const char* file)
{
    return Module(LoadLibraryExW(ShippedProgram(file).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// The bytes are copied, so the result stays valid after the module is freed. A resource that is
// not found or cannot be loaded gives an empty array, which the callers notice by their own
// checks.
QByteArray Resource(HMODULE module, const wchar_t* name, const wchar_t* type)
{
    const HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return {};
    const HGLOBAL loaded = LoadResource(module, found);
    if (!loaded)
        return {};
    return QByteArray(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
}

class ShippedProgramResources : public testing::TestWithParam<ProgramCase> {};

TEST_P(ShippedProgramResources, VersionInformationIsTheProjectsVersion)
{
    const std::wstring program = ShippedProgram(GetParam().file);
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    // VerQueryValueW hands out pointers into this buffer, not copies, so it has to live,
    // unchanged, until the last value has been read.
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(QUORLAN_VERSION));
    ASSERT_EQ(version.segmentCount(), 3);
    // Two 16-bit parts share each DWORD: version 1.2.3 gives 0x00010002 here and 0x00030000 below.
    // The lowest part, the fourth number, is therefore expected to be 0, as in the manifest's
    // version.
    const DWORD high = static_cast<DWORD>(version.majorVersion() << 16 | version.minorVersion());
    const DWORD low = static_cast<DWORD>(version.microVersion() << 16);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // The texts, in the one language the file names.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
    // Each translation is a pair of WORDs, language and code page, so 4 bytes mean exactly one
    // pair; a second language would make it 8.
    ASSERT_EQ(length, 4u);
    const auto* language = static_cast<const WORD*>(value);
    EXPECT_EQ(language[0], 0x0409);
    // 1200 is 0x04B0. With the language 0x0409 it forms the key 040904B0 under which the texts are
    // looked up below.
    EXPECT_EQ(language[1], 1200);
    // For texts the length counts characters, not bytes, and left() keeps the result within it. A
    // missing or empty entry becomes "(none)", so a failed comparison shows that nothing was
    // found.
    const auto text = [&](const char* name) {
        const std::wstring path = L"\\StringFileInfo\\040904B0\\" + QString::fromLatin1(name).toStdWString();
        void* found = nullptr;
        UINT characters = 0;
        if (!VerQueryValueW(info.data(), path.c_str(), &found, &characters) || characters == 0)
            return QStringLiteral("(none)");
        return QString::fromWCharArray(static_cast<const wchar_t*>(found)).left(static_cast<int>(characters));
    };
    EXPECT_EQ(text("ProductVersion"), QStringLiteral(QUORLAN_VERSION));
    EXPECT_EQ(text("FileVersion"), QStringLiteral(QUORLAN_VERSION));
    EXPECT_EQ(text("ProductName"), QStringLiteral("Quorlan Settings"));
    EXPECT_EQ(text("CompanyName"), QStringLiteral("Quorlan"));
    EXPECT_EQ(text("FileDescription"), QString::fromLatin1(GetParam().description));
    EXPECT_EQ(text("OriginalFilename"), QString::fromLatin1(GetParam().file));
    // Only the beginning is compared, so the rest of the line may change without breaking the
    // test.
    EXPECT_TRUE(text("LegalCopyright").startsWith(QStringLiteral("Copyright ")));
}

// The manifest's elements by name, each with its text and attributes.
struct ManifestElement {
    QString text;
    std::map<QString, QString> attributes;
};

// Keeps a stack of the elements still open and files each one when it closes, so children enter
// the map before their parents and a parent's text leaves out that of its children. Names are
// stored without their namespace prefix. On malformed XML error is set and the map holds just the
// elements closed by then, so callers check error first; otherwise error is left as it was.
std::multimap<QString, ManifestElement> ReadManifest(const QByteArray& xml, QString& error)
{
    std::multimap<QString, ManifestElement> elements;
    std::vector<std::pair<QString, ManifestElement>> open;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            ManifestElement element;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element.attributes[attribute.name().toString()] = attribute.value().toString();
            open.emplace_back(reader.name().toString(), element);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.empty())
                open.back().second.text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            open.back().second.text = open.back().second.text.trimmed();
            elements.insert(open.back());
            open.pop_back();
            break;
        default: break;
        }
    }
    if (reader.hasError())
        error = reader.errorString();
    return elements;
}

TEST_P(ShippedProgramResources, ManifestRunsAsTheUserOnWindows10AndLaterAtEveryMonitorsDpi)
{
    const Module module = ResourcesOf(GetParam().file);
    ASSERT_TRUE(module);
    // The one manifest a program's start reads: RT_MANIFEST number 1.
    const QByteArray xml = Resource(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_FALSE(xml.isEmpty());
    QString error;
    const auto elements = ReadManifest(xml, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const auto only = [&](const char* name) {
        const auto [first, last] = elements.equal_range(QString::fromLatin1(name));
        return std::distance(first, last) == 1 ? first->second : ManifestElement{QStringLiteral("(not once)"), {}};
    };

    const ManifestElement identity = only("assemblyIdentity");
    EXPECT_EQ(identity.attributes.at(QStringLiteral("version")), QStringLiteral(QUORLAN_VERSION ".0"));
    EXPECT_EQ(identity.attributes.at(QStringLiteral("processorArchitecture")), QStringLiteral("amd64"));
    const ManifestElement level = only("requestedExecutionLevel");
    EXPECT_EQ(level.attributes.at(QStringLiteral("level")), QStringLiteral("asInvoker"));
    EXPECT_EQ(level.attributes.at(QStringLiteral("uiAccess")), QStringLiteral("false"));
    // Windows 10 and 11 share the one identifier.
    EXPECT_EQ(only("supportedOS").attributes.at(QStringLiteral("Id")),
              QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"));
    EXPECT_EQ(only("dpiAwareness").text, QStringLiteral("PerMonitorV2"));
    EXPECT_EQ(only("dpiAware").text, QStringLiteral("true/pm"));
    EXPECT_EQ(only("longPathAware").text, QStringLiteral("true"));
    // The stored passwords go through the system's ANSI code page, the one
    // the suite's main program reads them with: no code page of its own.
    EXPECT_EQ(elements.count(QStringLiteral("activeCodePage")), 0u);
}

// The icon group's sizes, from its directory (GRPICONDIR): a width of 0 is 256.
std::vector<int> IconSizes(const QByteArray& group)
{
    std::vector<int> sizes;
    if (group.size() < 6)
        return sizes;
    // The count is little-endian in bytes 4 and 5. Without the unsigned casts a byte of 0x80 or
    // more would turn negative.
    const int count = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5]) << 8;
    // Entries of 14 bytes follow the 6-byte header, so six icons need 6 + 14 * 6 = 90 bytes. An
    // entry that would run past the end is not read, whatever the count claims.
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= group.size(); ++i) {
        const int width = static_cast<unsigned char>(group[6 + 14 * i]);
        sizes.push_back(width == 0 ? 256 : width);
    }
    return sizes;
}

TEST_P(ShippedProgramResources, IconIsTheWindowsOwnPictureInEverySize)
{
    const Module module = ResourcesOf(GetParam().file);
    ASSERT_TRUE(module);
    // IDI_ICON1, the name Qt gives the window class, is the program's first
    // icon, the one Explorer shows.
    const QByteArray group = Resource(module.get(), L"IDI_ICON1", MAKEINTRESOURCEW(14));
    const std::vector<int> sizes = IconSizes(group);
    // Order counts as well as content. An empty list would skip the loop below, but it already
    // fails here.
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 256}));
    for (const int size : sizes) {
        SCOPED_TRACE(size);
        // Loaded without LR_SHARED, the icon belongs to this test and must be destroyed.
        // LoadImageW may scale a picture to the size asked for, which is why the directory's own
        // sizes drive the loop.
        const HICON icon = static_cast<HICON>(LoadImageW(module.get(), L"IDI_ICON1", IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        const QImage shown = QImage::fromHICON(icon).convertToFormat(QImage::Format_ARGB32);
        DestroyIcon(icon);
        const QImage drawn = DrawWindowIcon(size).toImage().convertToFormat(QImage::Format_ARGB32);
        // The loop below indexes both pictures with the same x and y, so a difference in size has
        // to stop the test.
        ASSERT_EQ(shown.size(), drawn.size());
        // The same pixels, each channel within the rounding of a colour
        // kept apart from its opacity in one picture and not in the other.
        int differing = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                // The fainter the pixel, the coarser its colour: opacity 255 allows no difference,
                // 128 allows 255 / 128 + 1 = 2, and 10 allows 26. max() avoids a division by zero
                // at opacity 0, where the colour is not compared at all. Opacity itself must match
                // exactly.
                const int tolerance = qAlpha(b) == 255 ? 0 : 255 / std::max(qAlpha(b), 1) + 1;
                if (std::abs(qAlpha(a) - qAlpha(b)) > 0
                    || (qAlpha(b) != 0
                        && (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance
                            || std::abs(qBlue(a) - qBlue(b)) > tolerance)))
                    ++differing;
            }
        }
        // Counting first gives one failure for each size instead of one for each pixel.
        EXPECT_EQ(differing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Win32, ShippedProgramResources, testing::ValuesIn(kPrograms), CaseName());

} // namespace
} // namespace quorlan::test_support
