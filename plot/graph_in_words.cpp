// The graph in words: the samples split where the formula has no value or breaks, each stretch
// read for its zeros, turns and crossings of the window's edges, each of them located by
// evaluating the formula between the samples.
#include "plot/graph_in_words.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot/tick_label.h"

namespace {

struct Point {
    Real x;
    Real y;
};

// A place where the curve does not go on: a stretch without a value between left and right, or
// a break in the values between two neighbouring numbers.
struct Break {
    Point left;       // the last point with a value before it
    Point right;      // the first after it
    Real beforeLeft;  // the value of the sample before left, and after right: how steeply the
    Real afterRight;  // values grow towards it
    bool noValue;
};

struct Scale {
    Real pixel;  // one pixel's width in units
    Real top;    // the window's top edge; its bottom is -top
    int decimals;
};

// The evaluations one description may make beyond the sampler's, so that any formula is
// described in a few milliseconds.
constexpr int evaluationBudget = 60000;
// How many items a line lists before it counts the rest.
constexpr size_t listedAtMost = 12;
// A value this many times the one a sample beside it has, beyond the window, is a pole's.
constexpr Real poleGrowth = 8;

// The formula between the samples: evaluated only where it cannot end the program, and only so
// often.
struct Refiner {
    const Formula* record;
    bool allowed;
    int left;
};

bool CanRefine(const Refiner& refiner) {
    return refiner.allowed && refiner.left > 0;
}

// Only where CanRefine. False where the formula has no value, or none that the curve could show.
bool ValueAt(Refiner& refiner, Real x, Real& y) {
    --refiner.left;
    bool valid = true;
    y = EvaluateAt(*refiner.record, x, valid);
    return valid && std::isfinite(y);
}

Real Midpoint(Real a, Real b) {
    return a + (b - a) / 2;
}

// Between a point with a value and an x without one: the last point with a value.
Point EdgeOfValues(Refiner& refiner, Point good, Real bad) {
    while (CanRefine(refiner)) {
        const Real mid = Midpoint(good.x, bad);
        if (mid == good.x || mid == bad) break;
        Real y = 0;
        if (ValueAt(refiner, mid, y)) {
            good = Point{mid, y};
        } else {
            bad = mid;
        }
    }
    return good;
}

enum class Crossing { Continuous, Broken, NoValue };

// Where the values pass level between a and b, which lie on either side of it: a and b are
// brought together, on their sides, until no number lies between them. Continuous when the
// values then differ by less than half a pixel; Broken when they still differ (a pole, a jump);
// NoValue, with bad, when the formula has no value on the way.
Crossing FindCrossing(Refiner& refiner, const Scale& scale, Point& a, Point& b, Real level,
                      Real& bad) {
    const bool aBelow = a.y < level;
    bool met = false;
    while (CanRefine(refiner)) {
        const Real mid = Midpoint(a.x, b.x);
        if (mid == a.x || mid == b.x) {
            met = true;
            break;
        }
        Real y = 0;
        if (!ValueAt(refiner, mid, y)) {
            bad = mid;
            return Crossing::NoValue;
        }
        if (y == level) {
            a = b = Point{mid, y};
            return Crossing::Continuous;
        }
        if ((y < level) == aBelow) {
            a = Point{mid, y};
        } else {
            b = Point{mid, y};
        }
    }
    if (met && std::fabs(b.y - a.y) > scale.pixel / 2) return Crossing::Broken;
    return Crossing::Continuous;
}

// Where the straight line from a to b meets level.
Real CrossingX(Point a, Point b, Real level) {
    if (a.y == b.y) return Midpoint(a.x, b.x);
    return a.x + (level - a.y) * (b.x - a.x) / (b.y - a.y);
}

// The highest (or lowest) value between a and b, beside the best sample m, by golden section.
Point RefineTurn(Refiner& refiner, Point a, Point m, Point b, bool highest) {
    constexpr Real inner = 0.3819660112501051;
    while (CanRefine(refiner)) {
        const bool right = b.x - m.x > m.x - a.x;
        const Real x = right ? m.x + inner * (b.x - m.x) : m.x - inner * (m.x - a.x);
        if (x == m.x || x == a.x || x == b.x) break;
        Real y = 0;
        const bool has = ValueAt(refiner, x, y);
        const bool better = has && (highest ? y > m.y : y < m.y);
        const Point probe{x, y};
        if (better) {
            (right ? a : b) = m;
            m = probe;
        } else {
            (right ? b : a) = probe;
        }
    }
    return m;
}

// A turn that is a pole: beyond the window, and the values a thousandth of a pixel beside it a
// quarter of its own or less.
bool TurnIsPole(Refiner& refiner, const Scale& scale, Point turn) {
    if (std::fabs(turn.y) <= scale.top || !CanRefine(refiner)) return false;
    const Real delta = scale.pixel / 1000;
    for (Real x : {turn.x - delta, turn.x + delta}) {
        Real y = 0;
        if (!CanRefine(refiner)) return false;
        if (ValueAt(refiner, x, y) && std::fabs(y) > std::fabs(turn.y) / 4) return false;
    }
    return true;
}

// The number as the labels show theirs, with the decimals of the scale, never -0; beyond a
// billion in a power of ten.
std::string Number(const Scale& scale, Real value) {
    const Real magnitude = std::fabs(value);
    std::string text;
    if (magnitude >= 1e9) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2E", magnitude);
        text = buffer;
        const size_t e = text.find('E');
        size_t digits = e + 1;
        if (digits < text.size() && text[digits] == '+') ++digits;
        while (digits + 1 < text.size() && text[digits] == '0') ++digits;
        text = text.substr(0, e + 1) + text.substr(digits);
    } else {
        text = FixedPointText(magnitude, scale.decimals);
    }
    if (value < 0 && text.find_first_of("123456789") != std::string::npos) text = "-" + text;
    return text;
}

// Everything the description tells, as found.
struct Findings {
    std::vector<Point> noValue;  // stretches from x to y without a value
    std::vector<Point> ends;     // where the curve begins or ends by a stretch without a value
    std::vector<Real> zeros;
    std::vector<Point> maxima;
    std::vector<Point> minima;
    struct Pole {
        Real x;
        std::string left;
        std::string right;
    };
    std::vector<Pole> poles;
    struct Jump {
        Real x;
        Real from;
        Real to;
    };
    std::vector<Jump> jumps;
    struct Flat {
        Real from;
        Real to;
        Real y;
    };
    std::vector<Flat> constant;
    std::vector<Point> rising;  // from x to y
    std::vector<Point> falling;
    std::vector<Point> above;
    std::vector<Point> below;
};

// A stretch of points with values that the samples show as connected is split where the values
// break between two samples or the formula has no value after all; zeros on the way are kept.
void SplitAtBreaks(Refiner& refiner, const Scale& scale, const std::vector<Point>& points,
                   std::vector<std::vector<Point>>& parts, std::vector<Break>& breaks,
                   Findings& found) {
    parts.push_back({points.front()});
    for (size_t i = 1; i < points.size(); ++i) {
        const Point a = points[i - 1];
        const Point b = points[i];
        const bool signChange = (a.y < 0 && b.y > 0) || (a.y > 0 && b.y < 0);
        // A step taller than the window may hide a pole or a jump with no change of sign.
        const bool steep = std::fabs(b.y - a.y) > 2 * scale.top;
        if (signChange || steep) {
            const Real level = signChange ? 0 : Midpoint(a.y, b.y);
            Point low = a, high = b;
            Real bad = 0;
            switch (FindCrossing(refiner, scale, low, high, level, bad)) {
                case Crossing::Continuous:
                    if (signChange) found.zeros.push_back(CrossingX(low, high, 0));
                    break;
                case Crossing::Broken:
                    if (low.x > parts.back().back().x) parts.back().push_back(low);
                    breaks.push_back(Break{low, high, a.y, b.y, false});
                    parts.push_back({high});
                    break;
                case Crossing::NoValue: {
                    const Point left = EdgeOfValues(refiner, low, bad);
                    const Point right = EdgeOfValues(refiner, high, bad);
                    if (left.x > parts.back().back().x) parts.back().push_back(left);
                    breaks.push_back(Break{left, right, a.y, b.y, true});
                    parts.push_back({right});
                    break;
                }
            }
        }
        if (b.x > parts.back().back().x) parts.back().push_back(b);
    }
}

int Sign(Real value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// Where a connected stretch leaves the window above or below and comes back.
void FindOutside(Refiner& refiner, const Scale& scale, const std::vector<Point>& points,
                 Findings& found) {
    const auto side = [&scale](Real y) { return y > scale.top ? 1 : (y < -scale.top ? -1 : 0); };
    Real since = points.front().x;
    int outside = side(points.front().y);
    const auto close = [&](Real until) {
        if (outside > 0) found.above.push_back(Point{since, until});
        if (outside < 0) found.below.push_back(Point{since, until});
    };
    for (size_t i = 1; i < points.size(); ++i) {
        const int now = side(points[i].y);
        if (now == outside) continue;
        // Through the edge it leaves by, then the edge it enters by: from above to below passes
        // both.
        Point a = points[i - 1];
        for (int edge : {outside, now}) {
            if (edge == 0) continue;
            const Real level = edge * scale.top;
            Point low = a, high = points[i];
            if (Sign(low.y - level) == Sign(high.y - level)) continue;
            Real bad = 0;
            FindCrossing(refiner, scale, low, high, level, bad);
            const Real x = CrossingX(low, high, level);
            if (edge == outside) {
                close(x);
                outside = 0;
            }
            if (edge == now) {
                since = x;
                outside = now;
            }
            a = high;
        }
        outside = now;
    }
    close(points.back().x);
}

// A connected stretch: its zeros at samples, its turns, where it is constant, rises and falls.
void ReadStretch(Refiner& refiner, const Scale& scale, const std::vector<Point>& points,
                 Findings& found) {
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const bool zeroBefore = i > 0 && points[i - 1].y == 0;
        const bool zeroAfter = i + 1 < n && points[i + 1].y == 0;
        if (points[i].y == 0 && !zeroBefore && !zeroAfter) found.zeros.push_back(points[i].x);
    }
    std::vector<Point> withTurns;
    // The x where each run of one direction begins, the runs' directions, and the turns.
    std::vector<Real> starts{points.front().x};
    std::vector<int> directions;
    withTurns.push_back(points.front());
    for (size_t i = 1; i < n; ++i) {
        const int direction = Sign(points[i].y - points[i - 1].y);
        if (directions.empty() || direction != directions.back()) {
            if (!directions.empty()) {
                const int before = directions.back();
                Real at = points[i - 1].x;
                if (before != 0 && direction == -before) {
                    const bool highest = before > 0;
                    const Point turn =
                        RefineTurn(refiner, points[i - 2], points[i - 1], points[i], highest);
                    at = turn.x;
                    if (TurnIsPole(refiner, scale, turn)) {
                        const char* way = turn.y > 0 ? "nahoru" : "dolu";
                        found.poles.push_back(Findings::Pole{turn.x, way, way});
                    } else {
                        (highest ? found.maxima : found.minima).push_back(turn);
                        if (std::fabs(turn.y) <= scale.pixel * 1e-6) found.zeros.push_back(turn.x);
                    }
                    withTurns.push_back(turn);
                }
                starts.push_back(at);
            }
            directions.push_back(direction);
        }
        withTurns.push_back(points[i]);
    }
    starts.push_back(points.back().x);
    std::sort(withTurns.begin(), withTurns.end(),
              [](const Point& a, const Point& b) { return a.x < b.x; });
    for (size_t r = 0; r < directions.size(); ++r) {
        const Real from = starts[r], to = starts[r + 1];
        if (directions[r] == 0) {
            // The value where the run begins: a sample of it.
            Real y = points.front().y;
            for (const Point& p : points) {
                if (p.x >= from) {
                    y = p.y;
                    break;
                }
            }
            found.constant.push_back(Findings::Flat{from, to, y});
        } else if (to - from >= scale.pixel / 2) {
            (directions[r] > 0 ? found.rising : found.falling).push_back(Point{from, to});
        }
    }
    FindOutside(refiner, scale, withTurns, found);
}

// A break that is no stretch without a value wider than a pixel: a pole where the values beside
// it grow beyond the window, else a jump, and a point without a value where there is none.
void ReadBreak(const Scale& scale, const Break& at, Findings& found) {
    const Real x = Midpoint(at.left.x, at.right.x);
    const auto grows = [&scale](Real y, Real before) {
        return std::fabs(y) > scale.top && std::fabs(y) > poleGrowth * std::fabs(before);
    };
    const auto way = [&scale](Real y, bool grown) -> std::string {
        if (grown) return y > 0 ? "nahoru" : "dolu";
        return "k y = " + Number(scale, y);
    };
    const bool leftGrows = grows(at.left.y, at.beforeLeft);
    const bool rightGrows = grows(at.right.y, at.afterRight);
    if (leftGrows || rightGrows) {
        Findings::Pole pole{x, way(at.left.y, leftGrows), way(at.right.y, rightGrows)};
        found.poles.push_back(pole);
        return;
    }
    if (std::fabs(at.right.y - at.left.y) > scale.pixel / 2)
        found.jumps.push_back(Findings::Jump{x, at.left.y, at.right.y});
    if (at.noValue) found.noValue.push_back(Point{x, x});
}

std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size() && i < listedAtMost; ++i) {
        if (i > 0) text += ", ";
        text += items[i];
    }
    if (items.size() > listedAtMost)
        text += ", a dalsich " + std::to_string(items.size() - listedAtMost);
    return text;
}

// Four or more points a pixel apart or more, each step within half a pixel of the mean one.
bool EvenlySpaced(const Scale& scale, const std::vector<Real>& xs, Real& step) {
    if (xs.size() < 4) return false;
    step = (xs.back() - xs.front()) / static_cast<Real>(xs.size() - 1);
    if (step < scale.pixel) return false;
    for (size_t i = 1; i < xs.size(); ++i) {
        if (std::fabs(xs[i] - xs[i - 1] - step) > scale.pixel / 2) return false;
    }
    return true;
}

// "od x = a do b po s" for evenly spaced points, with their count before it.
std::string Spaced(const Scale& scale, const std::vector<Real>& xs, Real step) {
    return " (" + std::to_string(xs.size()) + "): od x = " + Number(scale, xs.front()) + " do " +
           Number(scale, xs.back()) + " po " + Number(scale, step);
}

// Stretches from x to y; those marked in acrossPoles (if given) run on across poles.
std::string Stretches(const Scale& scale, const std::vector<Point>& stretches,
                      const std::vector<bool>* acrossPoles = nullptr) {
    // Four or more of one width, evenly spaced: the first, the step and the end of the last.
    std::vector<Real> starts;
    bool sameWidth = acrossPoles == nullptr;
    for (const Point& s : stretches) {
        starts.push_back(s.x);
        sameWidth &=
            std::fabs((s.y - s.x) - (stretches.front().y - stretches.front().x)) <= scale.pixel / 2;
    }
    Real step = 0;
    if (sameWidth && EvenlySpaced(scale, starts, step)) {
        const Point& first = stretches.front();
        return std::to_string(stretches.size()) + " useku: x od " + Number(scale, first.x) +
               " do " + Number(scale, first.y) + " a dalsi po " + Number(scale, step) + " az do " +
               Number(scale, stretches.back().y);
    }
    std::vector<std::string> items;
    for (size_t i = 0; i < stretches.size(); ++i) {
        const Point& s = stretches[i];
        std::string item = items.empty() ? "x " : "";
        if (s.y - s.x < scale.pixel) {
            item = "x = " + Number(scale, Midpoint(s.x, s.y));
        } else {
            item += "od " + Number(scale, s.x) + " do " + Number(scale, s.y);
        }
        if (acrossPoles != nullptr && (*acrossPoles)[i]) item += " (krome polu)";
        items.push_back(item);
    }
    return Listed(items);
}

// Rising (or falling) stretches that meet at a pole are told as one, marked in acrossPoles.
void JoinAcrossPoles(const Scale& scale, const std::vector<Findings::Pole>& poles,
                     std::vector<Point>& stretches, std::vector<bool>& acrossPoles) {
    std::vector<Point> joined;
    acrossPoles.clear();
    for (const Point& s : stretches) {
        bool atPole = false;
        if (!joined.empty() && s.x - joined.back().y < scale.pixel) {
            for (const Findings::Pole& pole : poles) {
                atPole |= std::fabs(pole.x - Midpoint(joined.back().y, s.x)) < scale.pixel;
            }
        }
        if (atPole) {
            joined.back().y = s.y;
            acrossPoles.back() = true;
        } else {
            joined.push_back(s);
            acrossPoles.push_back(false);
        }
    }
    stretches = joined;
}

std::string PointsLine(const Scale& scale, const char* name, const std::vector<Point>& points) {
    std::vector<Real> xs;
    for (const Point& p : points) xs.push_back(p.x);
    Real step = 0;
    bool sameValue = true;
    for (const Point& p : points)
        sameValue &= Number(scale, p.y) == Number(scale, points.front().y);
    if (sameValue && EvenlySpaced(scale, xs, step)) {
        return std::string(name) + Spaced(scale, xs, step) +
               ", vsude y = " + Number(scale, points.front().y) + ".";
    }
    std::vector<std::string> items;
    for (const Point& p : points) {
        items.push_back((items.empty() ? "x = " : "") + Number(scale, p.x) +
                        " (y = " + Number(scale, p.y) + ")");
    }
    return std::string(name) + ": " + Listed(items) + ".";
}

std::vector<std::string> Tell(const Scale& scale, Real xmin, Real xmax, Findings& found) {
    std::vector<std::string> lines;
    if (!found.noValue.empty())
        lines.push_back("Bez hodnoty: " + Stretches(scale, found.noValue) + ".");
    if (!found.ends.empty()) {
        std::vector<std::string> items;
        for (const Point& end : found.ends) {
            items.push_back((items.empty() ? "x = " : "") + Number(scale, end.x) +
                            " (y = " + Number(scale, end.y) + ")");
        }
        lines.push_back("Konce krivky: " + Listed(items) + ".");
    }
    std::sort(found.zeros.begin(), found.zeros.end());
    std::vector<Real> zeros;
    for (Real z : found.zeros) {
        if (zeros.empty() || z - zeros.back() > scale.pixel / 4) zeros.push_back(z);
    }
    if (!zeros.empty()) {
        Real step = 0;
        if (EvenlySpaced(scale, zeros, step)) {
            lines.push_back("Nuly" + Spaced(scale, zeros, step) + ".");
        } else {
            std::vector<std::string> items;
            for (Real z : zeros) items.push_back((items.empty() ? "x = " : "") + Number(scale, z));
            lines.push_back("Nuly: " + Listed(items) + ".");
        }
    }
    if (!found.maxima.empty()) lines.push_back(PointsLine(scale, "Maxima", found.maxima));
    if (!found.minima.empty()) lines.push_back(PointsLine(scale, "Minima", found.minima));
    if (!found.poles.empty()) {
        std::sort(found.poles.begin(), found.poles.end(),
                  [](const Findings::Pole& a, const Findings::Pole& b) { return a.x < b.x; });
        std::vector<Real> xs;
        std::vector<std::string> items;
        bool sameWays = true;
        for (size_t i = 0; i < found.poles.size(); ++i) {
            const Findings::Pole& pole = found.poles[i];
            xs.push_back(pole.x);
            sameWays &=
                pole.left == found.poles.front().left && pole.right == found.poles.front().right;
            items.push_back((items.empty() ? "x = " : "") + Number(scale, pole.x) + " (zleva " +
                            pole.left + ", zprava " + pole.right + ")");
        }
        Real step = 0;
        if (sameWays && EvenlySpaced(scale, xs, step)) {
            lines.push_back("Poly" + Spaced(scale, xs, step) + ", vsude zleva " +
                            found.poles.front().left + ", zprava " + found.poles.front().right +
                            ".");
        } else {
            lines.push_back("Poly: " + Listed(items) + ".");
        }
    }
    if (!found.jumps.empty()) {
        std::vector<std::string> items;
        for (const Findings::Jump& jump : found.jumps) {
            items.push_back((items.empty() ? "x = " : "") + Number(scale, jump.x) + " (z " +
                            Number(scale, jump.from) + " na " + Number(scale, jump.to) + ")");
        }
        lines.push_back("Skoky: " + Listed(items) + ".");
    }
    if (!found.constant.empty()) {
        std::vector<std::string> items;
        for (const Findings::Flat& flat : found.constant) {
            std::string item = "y = " + Number(scale, flat.y);
            if (flat.from > xmin + scale.pixel / 2 || flat.to < xmax - scale.pixel / 2) {
                item += " pro x od " + Number(scale, flat.from) + " do " + Number(scale, flat.to);
            }
            items.push_back(item);
        }
        lines.push_back("Konstantni: " + Listed(items) + ".");
    }
    std::vector<bool> acrossPoles;
    if (!found.rising.empty()) {
        JoinAcrossPoles(scale, found.poles, found.rising, acrossPoles);
        lines.push_back("Roste: " + Stretches(scale, found.rising, &acrossPoles) + ".");
    }
    if (!found.falling.empty()) {
        JoinAcrossPoles(scale, found.poles, found.falling, acrossPoles);
        lines.push_back("Klesa: " + Stretches(scale, found.falling, &acrossPoles) + ".");
    }
    std::string outside;
    if (!found.above.empty()) outside += "nahore " + Stretches(scale, found.above);
    if (!found.below.empty()) {
        if (!outside.empty()) outside += "; ";
        outside += "dole " + Stretches(scale, found.below);
    }
    if (!outside.empty()) lines.push_back("Mimo okno: " + outside + ".");
    return lines;
}

// Neighbouring stretches outside the window that a pole or a point without a value parts by
// less than a pixel are one.
void JoinStretches(const Scale& scale, std::vector<Point>& stretches) {
    std::sort(stretches.begin(), stretches.end(),
              [](const Point& a, const Point& b) { return a.x < b.x; });
    std::vector<Point> joined;
    for (const Point& s : stretches) {
        if (!joined.empty() && s.x - joined.back().y < scale.pixel) {
            joined.back().y = std::max(joined.back().y, s.y);
        } else {
            joined.push_back(s);
        }
    }
    stretches = joined;
}

}  // namespace

std::vector<std::string> DescribeGraph(const Formula& record, int16_t atZoom, int32_t halfHeight) {
    Scale scale;
    scale.pixel = 1 / static_cast<Real>(atZoom);
    scale.top = static_cast<Real>(halfHeight) / static_cast<Real>(atZoom);
    // The decimals that show half a pixel, and one at least, as the labels have.
    scale.decimals = 1;
    Real unit = Real{0.1};
    while (unit > scale.pixel / 2 && scale.decimals < 6) {
        ++scale.decimals;
        unit /= 10;
    }
    Real xmin = 0, xmax = 0;
    SampledRange(atZoom, xmin, xmax);
    std::vector<std::string> lines;
    lines.push_back("Okno: x od " + Number(scale, xmin) + " do " + Number(scale, xmax) + ", y od " +
                    Number(scale, -scale.top) + " do " + Number(scale, scale.top) + ".");

    // The x the sampler visited, as it visited them, and which of them have a value.
    struct Visited {
        Real x;
        Real y;
        bool has;
    };
    std::vector<Visited> grid;
    const Real step = SampleStep(xmin, xmax);
    const Sample* sample = record.samples;
    for (Real x = xmin; x <= xmax; x = x + step) {
        while (sample != nullptr && sample->x < x) sample = sample->next;
        const bool has = sample != nullptr && sample->x == x && std::isfinite(sample->y);
        grid.push_back(Visited{x, has ? sample->y : 0, has});
    }
    if (std::none_of(grid.begin(), grid.end(), [](const Visited& v) { return v.has; })) {
        lines.push_back("Bez hodnoty v celem okne.");
        return lines;
    }

    Refiner refiner{&record, !CanEndTheProgram(record), evaluationBudget};
    Findings found;
    std::vector<Break> breaks;
    std::vector<std::vector<Point>> parts;
    // The stretches of samples with values, each with its ends brought to where the values end.
    size_t i = 0;
    bool first = true;
    Break pending{};
    while (i < grid.size()) {
        if (!grid[i].has) {
            ++i;
            continue;
        }
        std::vector<Point> points;
        const size_t begin = i;
        while (i < grid.size() && grid[i].has) {
            points.push_back(Point{grid[i].x, grid[i].y});
            ++i;
        }
        if (begin > 0) {
            const Point edge = EdgeOfValues(refiner, points.front(), grid[begin - 1].x);
            if (edge.x < points.front().x) points.insert(points.begin(), edge);
            if (first) {
                found.noValue.push_back(Point{grid.front().x, points.front().x});
                found.ends.push_back(points.front());
            } else {
                pending.right = points.front();
                pending.afterRight = points.size() > 1 ? points[1].y : points.front().y;
                breaks.push_back(pending);
            }
        } else {
            found.ends.push_back(points.front());
        }
        if (i < grid.size()) {
            const Point edge = EdgeOfValues(refiner, points.back(), grid[i].x);
            if (edge.x > points.back().x) points.push_back(edge);
            pending = Break{};
            pending.left = points.back();
            pending.beforeLeft = points.size() > 1 ? points[points.size() - 2].y : points.back().y;
            pending.noValue = true;
            bool more = false;
            for (size_t j = i; j < grid.size(); ++j) more |= grid[j].has;
            if (!more) {
                found.ends.push_back(points.back());
                found.noValue.push_back(Point{points.back().x, grid.back().x});
            }
        } else {
            found.ends.push_back(points.back());
        }
        first = false;
        std::vector<std::vector<Point>> pieces;
        SplitAtBreaks(refiner, scale, points, pieces, breaks, found);
        for (auto& piece : pieces) parts.push_back(piece);
    }
    // Stretches without a value between the stretches of samples: wide ones are told with the
    // ends beside them, narrow ones as poles, jumps or points.
    for (const Break& at : breaks) {
        if (at.noValue && at.right.x - at.left.x >= scale.pixel) {
            found.noValue.push_back(Point{at.left.x, at.right.x});
            found.ends.push_back(at.left);
            found.ends.push_back(at.right);
        } else {
            ReadBreak(scale, at, found);
        }
    }
    for (const auto& part : parts) ReadStretch(refiner, scale, part, found);
    std::sort(found.noValue.begin(), found.noValue.end(),
              [](const Point& a, const Point& b) { return a.x < b.x; });
    std::sort(found.ends.begin(), found.ends.end(),
              [](const Point& a, const Point& b) { return a.x < b.x; });
    std::sort(found.jumps.begin(), found.jumps.end(),
              [](const Findings::Jump& a, const Findings::Jump& b) { return a.x < b.x; });
    for (auto* list : {&found.maxima, &found.minima}) {
        std::sort(list->begin(), list->end(),
                  [](const Point& a, const Point& b) { return a.x < b.x; });
    }
    for (auto* list : {&found.rising, &found.falling}) {
        std::sort(list->begin(), list->end(),
                  [](const Point& a, const Point& b) { return a.x < b.x; });
    }
    JoinStretches(scale, found.above);
    JoinStretches(scale, found.below);
    for (std::string& line : Tell(scale, xmin, xmax, found)) lines.push_back(line);
    if (lines.size() > graphWordsMaxLines) lines.resize(graphWordsMaxLines);
    return lines;
}
