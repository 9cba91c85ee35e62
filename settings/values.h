#pragma once
// The text forms of stored values, their parsers, the table of every key, and
// the reader that turns a stored text into a number the program can use.

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/placement_interval.h"

namespace hemu {

class Ini;

// ---- Value forms -------------------------------------------------------

// Decimal digits with "-" when negative, otherwise one leading blank: " 10", "-50".
std::string BlankSigned(std::int64_t value);
// Rounded to 7 significant digits, "." as the separator whatever the locale,
// no trailing zeros and no exponent: 1.5 -> " 1.5", 4500.25 -> " 4500.25",
// 12345678 -> " 12345680". Magnitudes of 1e15 and more or below 1e-7 are no
// position the program has and get an exponent ("1.5e+20"), which the readers
// refuse. NaN and infinities are written as " 0".
std::string BlankSigned(double value);
// A window position in twips ("cd-x", "cd-y") in a form ParsePosition reads
// back for every position it accepts: whole twips exactly (" 2147483647", not
// the single-precision " 2147484000"), fractional ones below a million twips
// with up to seven significant digits (" 4500.25", "-7.5"), larger ones
// rounded to whole twips; below a millionth of a twip " 0". Clamped to the
// 32-bit range; NaN gives " 0".
std::string PositionText(double twips);
// Any other integer type: without these, a 16-bit or 32-bit argument would be
// ambiguous between the two overloads above.
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, std::int64_t> &&
             (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t)))
std::string BlankSigned(T value) {
    return BlankSigned(static_cast<std::int64_t>(value));
}

// Decimal digits with "-" when negative, no blank: "0", "-3".
std::string PlainNumber(std::int64_t value);
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, std::int64_t> &&
             (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t)))
std::string PlainNumber(T value) {
    return PlainNumber(static_cast<std::int64_t>(value));
}

std::string Flag(bool on);       // "1" / "0"
std::string ChaseFlag(bool on);  // "100" / "0": following on or off, as a placement interval

// ---- Parsers -----------------------------------------------------------

// Blanks/tabs around, an optional "+" or "-", then one or more ASCII digits,
// nothing else. "1.0", "1e3", "0x10", "" and values beyond 64 bits are refused:
// the program writes every such key as a whole number.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text);

// A window position in twips, which may have been written with a fractional
// part: like ParseWholeNumber, but a "." with digits on either side (or both)
// is accepted and the number is rounded half to even to whole twips, exactly
// on the decimal text. No exponent, no "," separator. nullopt when the rounded
// value does not fit in 32 bits.
std::optional<std::int32_t> ParsePosition(std::string_view text);

// ---- Key table ---------------------------------------------------------

enum class ValueForm : std::uint8_t { BlankSigned, PlainNumber, Flag, ChaseFlag };

// How a stored text becomes a number.
enum class ReadRule : std::uint8_t {
    Range,       // a whole number from min to max
    UnitFactor,  // 1 stays 1, any other whole number means kilobits (8), as the options dialog shows it
    Position,    // ParsePosition
};

// Which value of the program a key holds, so that one save walks a list of
// keys instead of naming each value by hand.
enum class SettingId : std::uint8_t {
    SendScale,
    ReceiveScale,
    SamplingInterval,
    Chase,
    Left,
    Top,
    OffsetX,
    OffsetY,
    TrayIcon,
    AverageLastSlot,
    Unit,
    Interface,
    BackgroundColour,
    SendColour,
    ReceiveColour,
    CpuColour,
    MemoryColour,
    TextColour,
    HideInFullScreen,
};

struct SettingKey;

// A key whose stored value counts only beside another's: while `key` holds a
// number of its rule or, with `anyText`, any text at all. Otherwise it reads
// as its first-run value.
struct CountsBeside {
    const SettingKey* key = nullptr;
    bool anyText = false;
};

struct SettingKey {
    std::string_view section;
    std::string_view key;
    ValueForm form;
    std::int64_t firstRun;  // the program's default, also used for a missing or bad value
    std::int64_t min;
    std::int64_t max;
    ReadRule rule;
    SettingId id = SettingId::SendScale;
    CountsBeside beside = {};
};

inline constexpr std::string_view kScalesSection = "ComRange";
inline constexpr std::string_view kTimersSection = "TimeInterval";
inline constexpr std::string_view kPlaceSection = "Coord";
inline constexpr std::string_view kChecksSection = "Check";
inline constexpr std::string_view kColoursSection = "Color";

namespace keys {
inline constexpr std::int64_t AnyNumberMin = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t AnyNumberMax = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int64_t ColourMax = 0xFFFFFF;

// The rate in kB/s at which a gauge is 15 units long.
inline constexpr SettingKey SendScale{kScalesSection, "sendVol", ValueForm::BlankSigned, 10, 10, 1000,
                                      ReadRule::Range, SettingId::SendScale};
inline constexpr SettingKey ReceiveScale{kScalesSection, "receVol", ValueForm::BlankSigned, 10, 10, 1000,
                                         ReadRule::Range, SettingId::ReceiveScale};
inline constexpr SettingKey SamplingInterval{kTimersSection, "Time2", ValueForm::BlankSigned, 1000, 1, 3600000,
                                             ReadRule::Range, SettingId::SamplingInterval};
// The placement interval: 1 or more means following on, less means off. A
// missing or bad value means following on and the stored position not restored.
inline constexpr SettingKey Chase{kTimersSection, "Time1", ValueForm::ChaseFlag, kPlacementIntervalMs, Int32Min, 3600000,
                                  ReadRule::Range, SettingId::Chase};
// First-run value: the design position of the strip.
// Restored only beside a "Time1" that reads.
inline constexpr SettingKey Left{kPlaceSection, "cd-x", ValueForm::BlankSigned, 300, Int32Min, Int32Max,
                                 ReadRule::Position, SettingId::Left, {&Chase}};
inline constexpr SettingKey Top{kPlaceSection, "cd-y", ValueForm::BlankSigned, 300, Int32Min, Int32Max,
                                ReadRule::Position, SettingId::Top, {&Chase}};
// Pixels added to the strip's place in a normal window's title bar; "yy"
// counts only where "xx" stands at all.
inline constexpr SettingKey OffsetX{kPlaceSection, "xx", ValueForm::BlankSigned, 0, -100, 100, ReadRule::Range,
                                    SettingId::OffsetX};
inline constexpr SettingKey OffsetY{kPlaceSection, "yy", ValueForm::BlankSigned, 0, -100, 100, ReadRule::Range,
                                    SettingId::OffsetY, {&OffsetX, true}};
// On when the number is not zero.
inline constexpr SettingKey TrayIcon{kChecksSection, "TaskDisp", ValueForm::Flag, 0, AnyNumberMin, AnyNumberMax,
                                     ReadRule::Range, SettingId::TrayIcon};
// The highest slot of the averaging ring, which has one slot more.
inline constexpr SettingKey AverageLastSlot{kChecksSection, "SoeAve", ValueForm::BlankSigned, 20, 1, 59,
                                            ReadRule::Range, SettingId::AverageLastSlot};
// 1 shows kilobytes per second, 8 kilobits.
inline constexpr SettingKey Unit{kChecksSection, "bps", ValueForm::BlankSigned, 1, 1, 8, ReadRule::UnitFactor,
                                 SettingId::Unit};
// A position in the interface list; the caller also checks it against the list's length.
inline constexpr SettingKey Interface{kChecksSection, "InterFace", ValueForm::BlankSigned, 0, 0,
                                      std::numeric_limits<std::int16_t>::max(), ReadRule::Range,
                                      SettingId::Interface};
// The same key as the options dialog writes it, without the leading blank;
// both forms read back alike.
inline constexpr SettingKey InterfacePlain{kChecksSection, "InterFace", ValueForm::PlainNumber, 0, 0,
                                           std::numeric_limits<std::int16_t>::max(), ReadRule::Range,
                                           SettingId::Interface};
// A "base" that does not read gives the whole first-run set of colours.
inline constexpr SettingKey BackgroundColour{kColoursSection, "base", ValueForm::BlankSigned, 16711680, 0, ColourMax,
                                             ReadRule::Range, SettingId::BackgroundColour};
inline constexpr SettingKey SendColour{kColoursSection, "send", ValueForm::BlankSigned, 16711935, 0, ColourMax,
                                       ReadRule::Range, SettingId::SendColour, {&BackgroundColour}};
inline constexpr SettingKey ReceiveColour{kColoursSection, "rece", ValueForm::BlankSigned, 16776960, 0, ColourMax,
                                          ReadRule::Range, SettingId::ReceiveColour, {&BackgroundColour}};
inline constexpr SettingKey CpuColour{kColoursSection, "cpu", ValueForm::BlankSigned, 65280, 0, ColourMax,
                                      ReadRule::Range, SettingId::CpuColour, {&BackgroundColour}};
inline constexpr SettingKey MemoryColour{kColoursSection, "mem", ValueForm::BlankSigned, 65535, 0, ColourMax,
                                         ReadRule::Range, SettingId::MemoryColour, {&BackgroundColour}};
inline constexpr SettingKey TextColour{kColoursSection, "text", ValueForm::BlankSigned, 16777215, 0, ColourMax,
                                       ReadRule::Range, SettingId::TextColour, {&BackgroundColour}};
}  // namespace keys

// Whether the strip keeps out of the way of full-screen windows: on unless
// the number is 0, and on while the key is absent. It came after the tables
// below and is in none of them: the saves that store every key store it
// after them, so it stands after the other keys of "Check".
namespace keys {
inline constexpr SettingKey HideInFullScreen{kChecksSection, "FullScreenHide", ValueForm::Flag, 1, AnyNumberMin,
                                             AnyNumberMax, ReadRule::Range, SettingId::HideInFullScreen};
}  // namespace keys

// Every key of the file's first form.
inline constexpr std::array<SettingKey, 18> AllSettingKeys{
    keys::SendScale,        keys::ReceiveScale, keys::SamplingInterval, keys::Chase,      keys::Left,
    keys::Top,              keys::OffsetX,      keys::OffsetY,          keys::TrayIcon,   keys::AverageLastSlot,
    keys::Unit,             keys::Interface,    keys::BackgroundColour, keys::SendColour, keys::ReceiveColour,
    keys::CpuColour,        keys::MemoryColour, keys::TextColour,
};

// The order in which shutdown stores the keys; "InterFace" is stored by the
// interface chooser instead.
inline constexpr std::array<SettingKey, 17> ShutdownSaveOrder{
    keys::Left,          keys::Top,          keys::Chase,     keys::SamplingInterval, keys::TrayIcon,
    keys::SendScale,     keys::ReceiveScale, keys::AverageLastSlot, keys::OffsetX,   keys::OffsetY,
    keys::Unit,          keys::BackgroundColour, keys::SendColour, keys::ReceiveColour, keys::CpuColour,
    keys::TextColour,    keys::MemoryColour,
};

// The order in which the options dialog's OK stores every key but the
// strip's position.
inline constexpr std::array<SettingKey, 16> OptionsSaveOrder{
    keys::SendScale,        keys::ReceiveScale,   keys::SamplingInterval, keys::Chase,
    keys::AverageLastSlot,  keys::OffsetX,        keys::OffsetY,          keys::InterfacePlain,
    keys::Unit,             keys::TrayIcon,       keys::BackgroundColour, keys::SendColour,
    keys::ReceiveColour,    keys::CpuColour,      keys::TextColour,       keys::MemoryColour,
};

// Keys that came after the tables above. They are stored beside the keys
// they extend by settings/extended_keys.h, never by a walk of the tables, so
// a file that lacks them reads exactly as it always did.
namespace keys {
// "Check": the monitored interface's name, as text.
inline constexpr std::string_view kInterfaceName = "InterFaceName";
// "ComRange": the gauges' scales in kB/s, 10 to 1250000, or 0 for automatic,
// as blank-signed numbers. Each counts only while "sendVol" ("receVol")
// holds what this program stored beside it (OldKeyScale of it): a copy of
// the program that knows only the old key may have changed that since.
inline constexpr std::string_view kSendFullScale = "sendMax";
inline constexpr std::string_view kReceiveFullScale = "receMax";
}  // namespace keys

// ---- Readers -------------------------------------------------------------

// The stored number under the key's rule, or nullopt when the key is absent,
// empty, not a number or outside its range. Whether the key counts beside
// another is the caller's to judge (see LoadSettings).
std::optional<std::int64_t> ReadNumber(Ini& ini, const SettingKey& key);

}  // namespace hemu
