#include "settings/settings_store.h"

#include <vector>

#include "settings/extended_keys.h"

namespace hemu {
namespace {

// The number a key holds, for the keys stored as whole numbers.
std::int64_t StoredNumber(const Settings& s, SettingId id) {
    const Options& o = s.options;
    switch (id) {
        case SettingId::SendScale: return o.sendScale;
        case SettingId::ReceiveScale: return o.receiveScale;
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
        case SettingId::Left:
        case SettingId::Top: break;
    }
    return 0;
}

}  // namespace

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
        entries.push_back({key.section, key.key, StoredText(settings, key)});
        if (key.id == SettingId::Interface)
            entries.push_back({kChecksSection, keys::kInterfaceName, InterfaceNameText(settings.interfaceName)});
        scalesStored = scalesStored || key.id == SettingId::SendScale || key.id == SettingId::ReceiveScale;
    }
    if (scalesStored) AppendFullScales(entries, settings.options);
    return ini.WriteSettings(entries);
}

}  // namespace hemu
