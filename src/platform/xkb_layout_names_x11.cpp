#include "platform/xkb_layout_names.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace quorlan {
namespace {

// Symbols files that add keys or options to a keymap rather than being a
// layout of their own.
constexpr QStringView kNotLayouts[] = {
    u"pc",    u"inet",   u"group",  u"ctrl", u"compose",   u"level3",    u"level5",   u"capslock",
    u"shift", u"altwin", u"keypad", u"kpdl", u"srvr_ctrl", u"terminate", u"eurosign", u"rupeesign",
    u"nbsp",  u"japan",  u"korean", u"typo", u"parens",    u"apple",     u"xfree86",  u"empty",
};

struct KnownLayout {
    QStringView layout;
    std::uint16_t language;
};

// Windows language of each common XKB layout's default variant.
constexpr KnownLayout kLanguages[] = {
    {u"us", 0x0409}, {u"ir", 0x0429}, {u"gb", 0x0809},    {u"de", 0x0407}, {u"ara", 0x0401}, {u"iq", 0x0801},
    {u"fr", 0x040C}, {u"es", 0x040A}, {u"it", 0x0410},    {u"ru", 0x0419}, {u"tr", 0x041F},  {u"pk", 0x0420},
    {u"il", 0x040D}, {u"gr", 0x0408}, {u"pt", 0x0816},    {u"br", 0x0416}, {u"nl", 0x0413},  {u"se", 0x041D},
    {u"pl", 0x0415}, {u"ch", 0x0807}, {u"latam", 0x080A}, {u"az", 0x042C}, {u"tj", 0x0428},  {u"ua", 0x0422},
};

struct KnownVariant {
    QStringView layout;
    QStringView variant;
    std::uint32_t identifier;
};

// Variants with a Windows counterpart get that layout's identifier.
constexpr KnownVariant kVariants[] = {
    {u"us", u"intl", 0x00020409},
    {u"us", u"alt-intl", 0x00020409},
    {u"us", u"dvorak", 0x00010409},
};

// A high word that no language's default layout has: other variants keep
// their language below it, and unknown layouts are language-neutral.
constexpr std::uint32_t kNonDefaultLayout = 0xF0000000;

bool IsLayout(QStringView name)
{
    return std::find(std::begin(kNotLayouts), std::end(kNotLayouts), name) == std::end(kNotLayouts);
}

} // namespace

std::vector<XkbGroupLayout> GroupLayoutsFromSymbols(const QString& symbols)
{
    // name, optional "(variant)", optional ":group"; a folder such as
    // "macintosh_vndr/" may precede the name.
    static const QRegularExpression component(
        QStringLiteral(R"(^(?:[^/()]*/)?([^/():]+)(?:\(([^()]*)\))?(?::(\d+))?$)"));
    static const QRegularExpression separator(QStringLiteral("[+|]"));
    std::vector<XkbGroupLayout> groups;
    bool haveFirst = false;
    for (const QString& part : symbols.split(separator, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = component.match(part);
        if (!match.hasMatch() || !IsLayout(match.capturedView(1)))
            continue;
        int group = 1;
        if (match.hasCaptured(3)) {
            group = match.capturedView(3).toInt();
            if (group < 1 || group > 4)
                continue;
        } else if (haveFirst) {
            // The first layout has no group suffix; later bare names are options.
            continue;
        }
        if (group == 1)
            haveFirst = true;
        if (groups.size() < static_cast<std::size_t>(group))
            groups.resize(static_cast<std::size_t>(group));
        groups[static_cast<std::size_t>(group - 1)] = {match.captured(1), match.captured(2)};
    }
    return groups;
}

std::uint32_t LayoutIdentifier(const XkbGroupLayout& group)
{
    for (const KnownVariant& known : kVariants) {
        if (known.layout == group.layout && known.variant == group.variant)
            return known.identifier;
    }
    for (const KnownLayout& known : kLanguages) {
        if (known.layout == group.layout)
            return group.variant.isEmpty() ? (std::uint32_t{known.language} << 16) | known.language
                                           : kNonDefaultLayout | known.language;
    }
    return kNonDefaultLayout;
}

} // namespace quorlan
