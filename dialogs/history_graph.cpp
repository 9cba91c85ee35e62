#include "dialogs/history_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "strip/sampling.h"

namespace hemu::graph {
namespace {

std::string WithMark(std::string text, char decimalMark) {
    for (char& c : text)
        if (c == '.') c = decimalMark;
    return text;
}

std::string Fixed(double v, int decimals, char decimalMark) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return WithMark(buf, decimalMark);
}

}  // namespace

Axis RoundAxis(double highest) {
    if (!(highest > 0)) return {1, 0.25};
    // The smallest step that covers the highest value in four.
    const double least = highest / 4;
    double power = std::pow(10.0, std::floor(std::log10(least)));
    for (;;) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double step = m * power;
            if (step * 4 >= highest * (1 - 1e-12)) {
                const double top = std::ceil(highest / step - 1e-9) * step;
                return {std::max(top, step), step};
            }
        }
        power *= 10;
    }
}

std::string AxisLabel(double value, double step, char decimalMark) {
    if (value >= 10000 && step >= 1000) {
        static constexpr const char* kPrefixes[] = {"M", "G", "T"};
        double v = value / 1000, s = step / 1000;
        std::size_t prefix = 0;
        while (v >= 10000 && s >= 1000 && prefix + 1 < std::size(kPrefixes)) {
            v /= 1000;
            s /= 1000;
            ++prefix;
        }
        return AxisLabel(v, s, decimalMark) + kPrefixes[prefix];
    }
    int decimals = 0;
    while (decimals < 6) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) break;
        ++decimals;
    }
    return Fixed(value, decimals, decimalMark);
}

std::int64_t SpanSeconds(HistorySpan span) {
    switch (span) {
        case HistorySpan::TenMinutes:
            return 600;
        case HistorySpan::OneHour:
            return 3600;
        case HistorySpan::OneDay:
            return 86400;
    }
    return 600;
}

const HistoryRange& RangeOf(const HistoryPoint& p, Series s) {
    switch (s) {
        case Series::Memory:
            return p.memoryPercent;
        case Series::Cpu:
            return p.cpuPercent;
        case Series::Send:
            return p.sentPerSecond;
        case Series::Receive:
            break;
    }
    return p.receivedPerSecond;
}

double InUnit(double value, Series s, bool kilobytes) {
    if (s == Series::Memory || s == Series::Cpu) return value;
    // As the strip: a kilobyte is a thousand bytes, a kilobit a thousand bits.
    return value / 1000.0 * (kilobytes ? 1 : 8);
}

int XOf(std::int64_t unixMillis, const Placing& at) {
    const std::int64_t start = at.endMillis - at.spanMillis;
    const double f = static_cast<double>(unixMillis - start) / static_cast<double>(at.spanMillis);
    return at.box.left + static_cast<int>(std::lround(std::clamp(f, 0.0, 1.0) * (at.box.width - 1)));
}

int YOf(double value, const Placing& at) {
    const double f = at.axisTop > 0 ? std::clamp(value / at.axisTop, 0.0, 1.0) : 0.0;
    return at.box.top + at.box.height - 1 - static_cast<int>(std::lround(f * (at.box.height - 1)));
}

std::int64_t TypicalStep(const std::vector<HistoryPoint>& points) {
    std::vector<std::int64_t> steps;
    steps.reserve(points.size());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const std::int64_t d = points[i].unixMillis - points[i - 1].unixMillis;
        if (d > 0) steps.push_back(d);
    }
    if (steps.empty()) return 1;
    auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle;
}

std::vector<Run> Runs(const std::vector<HistoryPoint>& points, Series s, bool kilobytes, const Placing& at) {
    std::vector<Run> runs;
    const std::int64_t longest = 3 * TypicalStep(points);
    const std::int64_t start = at.endMillis - at.spanMillis;
    bool open = false;
    std::int64_t previous = 0;
    for (const HistoryPoint& p : points) {
        const bool broken = p.gap || !open || p.unixMillis <= previous || p.unixMillis - previous > longest;
        previous = p.unixMillis;
        if (p.gap || p.unixMillis < start || p.unixMillis > at.endMillis) {
            open = false;
            continue;
        }
        const HistoryRange& r = RangeOf(p, s);
        const int x = XOf(p.unixMillis, at);
        const int y = YOf(InUnit(r.mean, s, kilobytes), at);
        const int high = YOf(InUnit(r.high, s, kilobytes), at);
        const int low = YOf(InUnit(r.low, s, kilobytes), at);
        if (broken) runs.emplace_back();
        open = true;
        Run& run = runs.back();
        if (!run.empty() && run.back().x == x) {
            Column& c = run.back();
            c.lastY = y;
            c.minY = std::min(c.minY, y);
            c.maxY = std::max(c.maxY, y);
            c.bandTop = std::min(c.bandTop, high);
            c.bandBottom = std::max(c.bandBottom, low);
        } else {
            run.push_back({x, y, y, y, y, high, low});
        }
    }
    return runs;
}

const HistoryPoint* PointAt(const std::vector<HistoryPoint>& points, int x, const Placing& at) {
    if (points.empty() || at.box.width < 2) return nullptr;
    const double f = static_cast<double>(x - at.box.left) / (at.box.width - 1);
    const double t = static_cast<double>(at.endMillis - at.spanMillis) + f * static_cast<double>(at.spanMillis);
    // Points are oldest first.
    auto later = std::lower_bound(points.begin(), points.end(), t, [](const HistoryPoint& p, double when) {
        return static_cast<double>(p.unixMillis) < when;
    });
    const HistoryPoint* best = nullptr;
    double bestDistance = 0;
    for (auto it : {later, later == points.begin() ? points.end() : later - 1}) {
        if (it == points.end()) continue;
        const double d = std::abs(static_cast<double>(it->unixMillis) - t);
        if (!best || d < bestDistance) {
            best = &*it;
            bestDistance = d;
        }
    }
    // Half a pixel's time besides a typical step, so a column between two
    // samples of a wide graph still finds one.
    const double pixel = static_cast<double>(at.spanMillis) / (at.box.width - 1);
    if (!best || best->gap || bestDistance > static_cast<double>(TypicalStep(points)) + pixel / 2) return nullptr;
    return best;
}

std::string ClockText(std::int64_t unixMillis, std::int32_t utcOffsetSeconds, bool withSeconds) {
    // Whole seconds towards the past, before 1970 as after.
    const std::int64_t wholeSeconds = unixMillis >= 0 ? unixMillis / 1000 : -((-unixMillis + 999) / 1000);
    const std::int64_t local = wholeSeconds + utcOffsetSeconds;
    const std::int64_t inDay = ((local % 86400) + 86400) % 86400;
    char buf[32];
    const auto hours = static_cast<int>(inDay / 3600), minutes = static_cast<int>(inDay / 60 % 60),
               seconds = static_cast<int>(inDay % 60);
    if (withSeconds)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hours, minutes, seconds);
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d", hours, minutes);
    return buf;
}

std::string ReadoutText(const HistoryPoint& p, HistorySpan span, std::int32_t utcOffsetSeconds, bool kilobytes,
                        char decimalMark) {
    const bool minutes = span == HistorySpan::OneDay;
    const std::string unit = kilobytes ? " KB/s" : " Kbps";
    auto percent = [](double v) { return std::to_string(static_cast<int>(std::lround(v))) + " %"; };
    auto rate = [&](double bytesPerSecond, Series s) {
        return sampling::RateText(static_cast<float>(InUnit(bytesPerSecond, s, kilobytes)), decimalMark) + unit;
    };
    // A minute reads as the minute it stands for, which ends at its time.
    std::string text = ClockText(minutes ? p.unixMillis - 60'000 : p.unixMillis, utcOffsetSeconds, !minutes);
    if (minutes) text += " (mean of the minute)";
    text += "   Memory " + percent(p.memoryPercent.mean);
    text += "   CPU " + percent(p.cpuPercent.mean);
    text += "   Send " + rate(p.sentPerSecond.mean, Series::Send);
    text += "   Receive " + rate(p.receivedPerSecond.mean, Series::Receive);
    return text;
}

std::string BytesText(std::uint64_t bytes, char decimalMark) {
    static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    if (bytes < 1000) return std::to_string(bytes) + " B";
    double v = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (v >= 1000 && unit + 1 < std::size(kUnits)) {
        v /= 1000;
        ++unit;
    }
    // Three figures, cut rather than rounded up, as the strip's numbers.
    const int decimals = v < 10 ? 2 : (v < 100 ? 1 : 0);
    const double scale = std::pow(10.0, decimals);
    return Fixed(std::floor(v * scale + 1e-9) / scale, decimals, decimalMark) + " " + kUnits[unit];
}

}  // namespace hemu::graph
