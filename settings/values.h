#pragma once
// The text forms of stored values, their parsers, the table of every key, and
// the readers that turn a stored text into a number the program can use.

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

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
std::string ChaseFlag(bool on);  // "100" / "0": the placement interval start-up restores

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

struct SettingKey {
    std::string_view section;
    std::string_view key;
    ValueForm form;
    std::int64_t firstRun;  // the program's default, also used for a missing or bad value
    std::int64_t min;
    std::int64_t max;
    ReadRule rule;
};

inline constexpr std::string_view SectionComRange = "ComRange";
inline constexpr std::string_view SectionTimeInterval = "TimeInterval";
inline constexpr std::string_view SectionCoord = "Coord";
inline constexpr std::string_view SectionCheck = "Check";
inline constexpr std::string_view SectionColor = "Color";

namespace keys {
inline constexpr std::int64_t AnyNumberMin = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t AnyNumberMax = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int64_t ColourMax = 0xFFFFFF;

inline constexpr SettingKey SendVol{SectionComRange, "sendVol", ValueForm::BlankSigned, 10, 10, 1000, ReadRule::Range};
inline constexpr SettingKey ReceVol{SectionComRange, "receVol", ValueForm::BlankSigned, 10, 10, 1000, ReadRule::Range};
inline constexpr SettingKey Time2{SectionTimeInterval, "Time2", ValueForm::BlankSigned, 1000, 1, 3600000,
                                  ReadRule::Range};
// The placement interval: 1 or more means following on, less means off. A
// missing or bad value means following on and the stored position not restored.
inline constexpr SettingKey Time1{SectionTimeInterval, "Time1", ValueForm::ChaseFlag, 100, Int32Min, 3600000,
                                  ReadRule::Range};
// First-run value: the design position of the strip.
inline constexpr SettingKey CdX{SectionCoord, "cd-x", ValueForm::BlankSigned, 300, Int32Min, Int32Max,
                                ReadRule::Position};
inline constexpr SettingKey CdY{SectionCoord, "cd-y", ValueForm::BlankSigned, 300, Int32Min, Int32Max,
                                ReadRule::Position};
inline constexpr SettingKey Xx{SectionCoord, "xx", ValueForm::BlankSigned, 0, -100, 100, ReadRule::Range};
inline constexpr SettingKey Yy{SectionCoord, "yy", ValueForm::BlankSigned, 0, -100, 100, ReadRule::Range};
// On when the number is not zero.
inline constexpr SettingKey TaskDisp{SectionCheck, "TaskDisp", ValueForm::Flag, 0, AnyNumberMin, AnyNumberMax,
                                     ReadRule::Range};
inline constexpr SettingKey SoeAve{SectionCheck, "SoeAve", ValueForm::BlankSigned, 20, 1, 59, ReadRule::Range};
inline constexpr SettingKey Bps{SectionCheck, "bps", ValueForm::BlankSigned, 1, 1, 8, ReadRule::UnitFactor};
// A position in the interface list; the caller also checks it against the list's length.
inline constexpr SettingKey InterFace{SectionCheck, "InterFace", ValueForm::BlankSigned, 0, 0,
                                      std::numeric_limits<std::int16_t>::max(), ReadRule::Range};
inline constexpr SettingKey Base{SectionColor, "base", ValueForm::BlankSigned, 16711680, 0, ColourMax, ReadRule::Range};
inline constexpr SettingKey Send{SectionColor, "send", ValueForm::BlankSigned, 16711935, 0, ColourMax, ReadRule::Range};
inline constexpr SettingKey Rece{SectionColor, "rece", ValueForm::BlankSigned, 16776960, 0, ColourMax, ReadRule::Range};
inline constexpr SettingKey Cpu{SectionColor, "cpu", ValueForm::BlankSigned, 65280, 0, ColourMax, ReadRule::Range};
inline constexpr SettingKey Mem{SectionColor, "mem", ValueForm::BlankSigned, 65535, 0, ColourMax, ReadRule::Range};
inline constexpr SettingKey Text{SectionColor, "text", ValueForm::BlankSigned, 16777215, 0, ColourMax,
                                 ReadRule::Range};
}  // namespace keys

// Every key the program stores.
inline constexpr std::array<SettingKey, 18> AllSettingKeys{
    keys::SendVol, keys::ReceVol, keys::Time2,    keys::Time1, keys::CdX,  keys::CdY,
    keys::Xx,      keys::Yy,      keys::TaskDisp, keys::SoeAve, keys::Bps, keys::InterFace,
    keys::Base,    keys::Send,    keys::Rece,     keys::Cpu,   keys::Mem,  keys::Text,
};

// The order in which shutdown stores the keys; "InterFace" is stored by the
// interface chooser instead.
inline constexpr std::array<SettingKey, 17> ShutdownSaveOrder{
    keys::CdX,    keys::CdY, keys::Time1, keys::Time2, keys::TaskDisp, keys::SendVol,
    keys::ReceVol, keys::SoeAve, keys::Xx, keys::Yy,   keys::Bps,      keys::Base,
    keys::Send,   keys::Rece, keys::Cpu,  keys::Text,  keys::Mem,
};

// ---- Readers -------------------------------------------------------------

// The stored number under the key's rule, or nullopt when the key is absent,
// empty, not a number or outside its range. Lets the caller tell "present"
// from "absent" where that decides more than one value ("Time1", "xx", "base").
std::optional<std::int64_t> ReadNumber(Ini& ini, const SettingKey& key);

// ReadNumber, or the key's first-run value when that has none.
std::int64_t ReadOrFirstRun(Ini& ini, const SettingKey& key);

// The same for a key outside the table: a whole number from min to max, else firstRun.
std::int64_t ReadRanged(Ini& ini, std::string_view section, std::string_view key, std::int64_t min,
                        std::int64_t max, std::int64_t firstRun);

// ReadOrFirstRun narrowed for the variables that hold the result; the table's
// ranges fit, a value outside the type would be clamped.
std::int16_t ReadInt16(Ini& ini, const SettingKey& key);
std::int32_t ReadInt32(Ini& ini, const SettingKey& key);

}  // namespace hemu
