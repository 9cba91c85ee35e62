#include "settings/settings_store.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "settings/extended_keys.h"

namespace hemu {
namespace {

// The number a key holds, for the keys stored as whole numbers.
std::int64_t StoredNumber(const Settings& s, SettingId id) {
    const Options& o = s.options;
    switch (id) {
        case SettingId::SendScale: return OldKeyScale(o.sendScale);
        case SettingId::ReceiveScale: return OldKeyScale(o.receiveScale);
        case SettingId::SamplingInterval: return o.samplingIntervalMs;
        case SettingId::Chase: return s.chase ? 1 : 0;
        case SettingId::OffsetX: return o.offsetX;
        case SettingId::OffsetY: return o.offsetY;
        case SettingId::TrayIcon: return s.trayIcon ? 1 : 0;
        case SettingId::AverageLastSlot: return o.averageLastSlot;
        case SettingId::Unit: return o.unitFactor;
        case SettingId::Interface: return s.interfacePosition;
        case SettingId::BackgroundColour: return o.colours.background;
        case SettingId::SendColour: return o.colours.send;
        case SettingId::ReceiveColour: return o.colours.receive;
        case SettingId::CpuColour: return o.colours.cpu;
        case SettingId::MemoryColour: return o.colours.memory;
        case SettingId::TextColour: return o.colours.text;
        case SettingId::HideInFullScreen: return s.hideInFullScreen ? 1 : 0;
        case SettingId::Left:
        case SettingId::Top: break;
    }
    return 0;
}

template <typename T>
T Narrow(std::int64_t value) {
    return static_cast<T>(std::clamp<std::int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// The value a key holds, as the program keeps it; the inverse of StoredNumber.
void Assign(Settings& s, SettingId id, std::int64_t value) {
    Options& o = s.options;
    switch (id) {
        case SettingId::SendScale: o.sendScale = Narrow<std::int16_t>(value); break;
        case SettingId::ReceiveScale: o.receiveScale = Narrow<std::int16_t>(value); break;
        case SettingId::SamplingInterval: o.samplingIntervalMs = Narrow<std::int32_t>(value); break;
        // The placement interval of old: following runs at any interval of 1
        // or more, and a hand-edited one paces the timer until the options
        // dialog sets it back.
        case SettingId::Chase:
            s.chase = value >= 1;
            if (s.chase) s.startPlacementIntervalMs = Narrow<std::int32_t>(value);
            break;
        case SettingId::Left: s.leftTw = static_cast<double>(value); break;
        case SettingId::Top: s.topTw = static_cast<double>(value); break;
        case SettingId::OffsetX: o.offsetX = Narrow<std::int16_t>(value); break;
        case SettingId::OffsetY: o.offsetY = Narrow<std::int16_t>(value); break;
        case SettingId::TrayIcon: s.trayIcon = value != 0; break;
        case SettingId::AverageLastSlot: o.averageLastSlot = Narrow<std::int16_t>(value); break;
        case SettingId::Unit: o.unitFactor = Narrow<std::int16_t>(value); break;
        case SettingId::BackgroundColour: o.colours.background = Narrow<std::int32_t>(value); break;
        case SettingId::SendColour: o.colours.send = Narrow<std::int32_t>(value); break;
        case SettingId::ReceiveColour: o.colours.receive = Narrow<std::int32_t>(value); break;
        case SettingId::CpuColour: o.colours.cpu = Narrow<std::int32_t>(value); break;
        case SettingId::MemoryColour: o.colours.memory = Narrow<std::int32_t>(value); break;
        case SettingId::TextColour: o.colours.text = Narrow<std::int32_t>(value); break;
        case SettingId::HideInFullScreen: s.hideInFullScreen = value != 0; break;
        // The interface code finds its interface by name and position itself.
        case SettingId::Interface: break;
    }
}

// The keys of "Check" that the saves of every key store before the full-screen
// mark: a save of the mark alone stores them ahead of it, so that in a file
// that lacks them the mark still comes after them.
constexpr std::array<SettingKey, 3> kChecksBeforeTheMark{keys::TrayIcon, keys::AverageLastSlot, keys::Unit};

bool InOrder(std::span<const SettingKey> order, SettingId id) {
    return std::any_of(order.begin(), order.end(), [id](const SettingKey& k) { return k.id == id; });
}

bool Counts(Ini& ini, const CountsBeside& beside) {
    if (!beside.key) return true;
    if (beside.anyText) return !ini.ReadSetting(beside.key->section, beside.key->key).empty();
    return ReadNumber(ini, *beside.key).has_value();
}

}  // namespace

Settings LoadSettings(Ini& ini, bool fileRead, std::span<const SettingKey> order) {
    Settings settings;
    for (const SettingKey& key : order) {
        std::optional<std::int64_t> stored;
        if (fileRead && Counts(ini, key.beside)) stored = ReadNumber(ini, key);
        Assign(settings, key.id, stored.value_or(key.firstRun));
        if (!fileRead) continue;
        Options& o = settings.options;
        if (key.id == SettingId::SendScale)
            o.sendScale = GaugeScaleBeside(ini, keys::kSendFullScale, Narrow<std::int16_t>(o.sendScale));
        if (key.id == SettingId::ReceiveScale)
            o.receiveScale = GaugeScaleBeside(ini, keys::kReceiveFullScale, Narrow<std::int16_t>(o.receiveScale));
    }
    return settings;
}

std::string StoredText(const Settings& settings, const SettingKey& key) {
    if (key.rule == ReadRule::Position) {
        return PositionText(key.id == SettingId::Left ? settings.leftTw : settings.topTw);
    }
    const std::int64_t value = StoredNumber(settings, key.id);
    switch (key.form) {
        case ValueForm::BlankSigned: return BlankSigned(value);
        case ValueForm::PlainNumber: return PlainNumber(value);
        case ValueForm::Flag: return Flag(value != 0);
        case ValueForm::ChaseFlag: return ChaseFlag(value != 0);
    }
    return BlankSigned(value);
}

platform::FileWrite SaveSettings(Ini& ini, const Settings& settings, std::span<const SettingKey> order) {
    std::vector<IniEntry> entries;
    entries.reserve(order.size());
    // The keys that extend the file's first form travel with the key each
    // extends, in the same replacement, so the file never holds a name or a
    // full scale that disagrees with its old key: the name right after
    // "InterFace", the full scales after everything else.
    bool scalesStored = false;
    for (const SettingKey& key : order) {
        if (key.id == SettingId::HideInFullScreen) {
            for (const SettingKey& before : kChecksBeforeTheMark)
                if (!InOrder(order, before.id)) entries.push_back({before.section, before.key, StoredText(settings, before)});
        }
        entries.push_back({key.section, key.key, StoredText(settings, key)});
        if (key.id == SettingId::Interface)
            entries.push_back({kChecksSection, keys::kInterfaceName, InterfaceNameText(settings.interfaceName)});
        scalesStored = scalesStored || key.id == SettingId::SendScale || key.id == SettingId::ReceiveScale;
    }
    if (scalesStored) AppendFullScales(entries, settings.options);
    return ini.WriteSettings(entries);
}

}  // namespace hemu
