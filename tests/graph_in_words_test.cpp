// Tests of the graph in words: a fixed text for each formula, and every number in it held to
// what the formula's own evaluation gives within half a pixel of it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "plot/graph_in_words.h"
#include "plot/plot.h"
#include "plot/tick_label.h"
#include "tests/support/null_terminal.h"
#include "tests/support/program_ended.h"

namespace {

// One row of the table: the formula as typed, the zoom in pixels per unit, and the whole text
// expected, every line ended by a newline as Described joins them.
struct WordsCase {
    const char* formula;
    int16_t zoom;
    const char* words;
};

// The screen's 480 rows: 240 either side of the centre.
constexpr int32_t halfHeight = 240;

// Plots and describes a formula through the globals. The global formula still holds this text
// afterwards, and ValueAt evaluates that one, so CheckNumbers has to follow the Described call for
// the same formula.
std::string Described(const char* text, int16_t atZoom) {
    const int16_t saved = zoom;
    zoom = atZoom;
    std::strcpy(formula.text, text);
    PlotFormula();
    // The global zoom is changed only for the plot. DescribeGraph is handed atZoom as an argument,
    // so the old value can be back before it runs.
    zoom = saved;
    std::string joined;
    for (const std::string& line : DescribeGraph(formula, atZoom, halfHeight)) {
        joined += line;
        joined += '\n';
    }
    return joined;
}

// The formula as krivka evaluates it, near a number of the description: the values at many x
// within half a pixel of it, and the x where the values begin or end between them.
struct Near {
    // The three vectors run in step, and ys means something only where has is true. The xs ascend
    // except for the last entry, which is the centre itself.
    std::vector<Real> xs;
    std::vector<Real> ys;
    std::vector<bool> has;
};

// An infinite or NaN result counts as no value even when the evaluation leaves valid set. y is
// written in either case, so a caller must look at the result before using it.
bool ValueAt(Real x, Real& y) {
    bool valid = true;
    y = EvaluateAt(formula, x, valid);
    return valid && std::isfinite(y);
}

// Lays 513 evenly spaced probes over centre - reach to centre + reach, both ends included. At zoom
// 16 with a reach of half a pixel, 1/32, they stand 1/8192 apart.
Near Around(Real centre, Real reach) {
    Near near;
    constexpr int probes = 512;
    for (int i = 0; i <= probes; ++i) {
        const Real x = centre - reach + 2 * reach * i / probes;
        Real y = 0;
        const bool has = ValueAt(x, y);
        // Where the values begin or end, the last of them too: the edge is what is told there.
        if (!near.xs.empty() && has != near.has.back()) {
            // Bisects between the last probe and this one. good always has a value and bad never
            // has, so after 80 halvings good is the last place with a value on its side of the
            // edge, as near as the arithmetic can tell.
            Real good = has ? x : near.xs.back(), bad = has ? near.xs.back() : x;
            for (int step = 0; step < 80; ++step) {
                const Real mid = good + (bad - good) / 2;
                Real my = 0;
                (ValueAt(mid, my) ? good : bad) = mid;
            }
            Real gy = 0;
            ValueAt(good, gy);
            // Goes in before x itself, so the xs stay in ascending order and Reaches can compare
            // neighbours. It is recorded as having a value because good is only ever moved to such
            // a point.
            near.xs.push_back(good);
            near.ys.push_back(gy);
            near.has.push_back(true);
        }
        near.xs.push_back(x);
        near.ys.push_back(y);
        near.has.push_back(has);
    }
    // The middle probe is computed from centre - reach and may round to a slightly different x, so
    // the centre is evaluated once more exactly as it was told.
    Real y = 0;
    const bool has = ValueAt(centre, y);
    near.xs.push_back(centre);
    near.ys.push_back(y);
    near.has.push_back(has);
    return near;
}

// The values come to y within half a pixel of x: one of them within half a pixel of y, or two
// neighbours on either side of it.
bool Reaches(Real x, Real y, Real half) {
    const Near near = Around(x, half);
    bool previous = false;
    Real before = 0;
    // Stops short of the last entry: that is the centre, out of order, and pairing it with the
    // probe at the far end would invent a crossing between points that are not neighbours.
    for (size_t i = 0; i + 1 < near.xs.size(); ++i) {
        if (!near.has[i]) {
            // A gap breaks the chain of neighbours. Without this, a curve that is below y before
            // the gap and above it afterwards would count as reaching y.
            previous = false;
            continue;
        }
        if (std::fabs(near.ys[i] - y) <= half) return true;
        if (previous && (before - y) * (near.ys[i] - y) < 0) return true;
        previous = true;
        before = near.ys[i];
    }
    return false;
}

// The highest (lowest) value within reach of centre: the probes, then probes again around the
// best of them, three times; at is where.
Real Largest(Real centre, Real reach, bool highest, Real& at) {
    // Starts from the worst possible value so that the first probe with a value replaces it. If no
    // probe has one, the infinity is returned and the caller's comparison with the told y fails.
    Real best = highest ? -INFINITY : INFINITY;
    for (int level = 0; level < 4; ++level) {
        const Near near = Around(centre, reach);
        for (size_t i = 0; i < near.xs.size(); ++i) {
            if (!near.has[i] || std::fabs(near.xs[i] - centre) > reach) continue;
            if (highest ? near.ys[i] > best : near.ys[i] < best) {
                best = near.ys[i];
                centre = near.xs[i];
            }
        }
        // One probe spacing is 2 * reach / 512 = reach / 256, so the next round covers just the
        // stretch between the two neighbours of the best probe.
        reach /= 256;
    }
    at = centre;
    return best;
}

// Beyond ten windows within half a pixel of x: a pole.
bool PoleNear(Real x, Real half, Real top) {
    const Near near = Around(x, half);
    Real largest = 0;
    for (size_t i = 0; i < near.xs.size(); ++i) {
        // At the pole itself there may be no value, so the finite values beside it are what count.
        // With top = 15 at zoom 16 one of them must exceed 150; for 1/x the probe 1/8192 from zero
        // gives 8192. If no probe has a value, largest stays 0 and the answer is no.
        if (near.has[i]) largest = std::max(largest, std::fabs(near.ys[i]));
    }
    return largest > 10 * top;
}

// Takes only numbers with digits on both sides of a point. Counts such as the 12 in "12 useku" are
// passed over, and the full stop that ends a sentence is not taken into the number before it.
std::vector<Real> Numbers(const std::string& text) {
    static const std::regex number("-?[0-9]+\\.[0-9]+");
    std::vector<Real> found;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), number);
         m != std::sregex_iterator(); ++m) {
        found.push_back(std::stod(m->str()));
    }
    return found;
}

// x of points told as "x = a, b, c" or "(n): od x = a do b po s": each of them.
std::vector<Real> PointsTold(const std::string& line, Real half) {
    // The class for the step also swallows a full stop that ends the line, as in "po 3.14.";
    // std::stod stops at the second point and still gives 3.14.
    static const std::regex spaced("\\((\\d+)\\): od x = (-?[0-9.]+) do (-?[0-9.]+) po ([0-9.]+)");
    std::smatch m;
    if (std::regex_search(line, m, spaced)) {
        const int count = std::stoi(m[1]);
        const Real first = std::stod(m[2]), last = std::stod(m[3]), step = std::stod(m[4]);
        // The told step is rounded, and adding it up would drift: 13 zeros of sin x from -18.85 by
        // 3.14 end at 18.83. The step worked out from both ends, 37.70 / 12 = 3.1417, lands on
        // 18.85. The count has to be at least 2 here.
        const Real exact = (last - first) / (count - 1);
        EXPECT_LE(std::fabs(step - exact), half) << line;
        std::vector<Real> xs;
        for (int i = 0; i < count; ++i) xs.push_back(first + exact * i);
        return xs;
    }
    // The first number follows "x = " and the others a comma. Callers cut off what stands in
    // parentheses after the points, so that no y is taken for an x.
    static const std::regex item("(?:x = |, )(-?[0-9]+\\.[0-9]+)");
    std::vector<Real> xs;
    for (auto i = std::sregex_iterator(line.begin(), line.end(), item); i != std::sregex_iterator();
         ++i) {
        xs.push_back(std::stod((*i)[1]));
    }
    return xs;
}

// Each number of the description, by the line it stands in, against the evaluation.
void CheckNumbers(const std::string& words, int16_t atZoom) {
    // At zoom 16: pixel 0.0625, half 0.03125, top 15 and xmax 20. At zoom 200: 0.005, 0.0025, 1.2
    // and 1.6. Half a pixel is the tolerance in x as well as in y.
    const Real pixel = 1.0 / atZoom, half = pixel / 2, top = halfHeight * pixel;
    const Real xmax = 320.0 / atZoom;
    std::istringstream lines(words);
    std::string line;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        // The first word chooses the check, whether a colon or a count follows: "Nuly:" and "Nuly
        // (13):" both give "Nuly". A line with no branch below, such as "Okno", has its numbers
        // held only by the comparison of the whole text.
        const std::string kind = line.substr(0, line.find_first_of(" :"));
        if (kind == "Konce") {
            static const std::regex end("(-?[0-9.]+) \\(y = (-?[0-9.]+)\\)");
            for (auto m = std::sregex_iterator(line.begin(), line.end(), end);
                 m != std::sregex_iterator(); ++m) {
                EXPECT_TRUE(Reaches(std::stod((*m)[1]), std::stod((*m)[2]), half)) << m->str();
            }
        } else if (kind == "Nuly") {
            for (Real x : PointsTold(line, half)) EXPECT_TRUE(Reaches(x, 0, half)) << x;
        } else if (kind == "Maxima" || kind == "Minima") {
            const bool highest = kind == "Maxima";
            std::vector<Real> ys;
            static const std::regex value("y = (-?[0-9.]+)");
            for (auto m = std::sregex_iterator(line.begin(), line.end(), value);
                 m != std::sregex_iterator(); ++m) {
                ys.push_back(std::stod((*m)[1]));
            }
            // Cuts at " (y" rather than at the first parenthesis, because a count such as "Maxima
            // (6)" comes earlier. If there is no " (y", find gives npos and the whole line is
            // passed on.
            const std::vector<Real> xs = PointsTold(line.substr(0, line.find(" (y")), half);
            std::vector<Real> all = xs;
            // With "vsude" one y stands for all the points, which come from PointsTold. Otherwise
            // each x carries its own y in parentheses, and both lists are read again from those
            // pairs so that they match by index.
            if (line.find("vsude") == std::string::npos) {
                all.clear();
                static const std::regex pair("(-?[0-9.]+) \\(y = (-?[0-9.]+)\\)");
                ys.clear();
                for (auto m = std::sregex_iterator(line.begin(), line.end(), pair);
                     m != std::sregex_iterator(); ++m) {
                    all.push_back(std::stod((*m)[1]));
                    ys.push_back(std::stod((*m)[2]));
                }
            }
            // With an empty list the loop below would run no check at all and the line would pass.
            ASSERT_FALSE(all.empty());
            for (size_t i = 0; i < all.size(); ++i) {
                // The index stops at the last y, so the single y of a "vsude" line serves every
                // point.
                const Real y = ys[std::min(i, ys.size() - 1)];
                Real at = 0;
                const Real best = Largest(all[i], half, highest, at);
                EXPECT_LE(std::fabs(best - y), half) << all[i];
                // The turn a little way either side is where it is told.
                const Real wider = Largest(all[i], 4 * half, highest, at);
                EXPECT_LE(highest ? wider - best : best - wider, half) << all[i];
                // at now comes from the wider search. This catches what the heights cannot near a
                // flat top: for sin x told at 1.50 the best value within half a pixel is 0.9992,
                // close enough to 1.00, but the turn is at 1.5708, more than 0.03125 away.
                EXPECT_LE(std::fabs(at - all[i]), half) << all[i] << " turns at " << at;
            }
        } else if (kind == "Poly") {
            // Only the places of the poles are checked here. The directions, in parentheses or
            // after "vsude", contain no number and are held by the text alone.
            for (Real x : PointsTold(line.substr(0, line.find(" (z")), half)) {
                EXPECT_TRUE(PoleNear(x, half, top)) << x;
            }
        } else if (kind == "Skoky") {
            // Each jump gives three numbers: x, the value on the left and the value on the right.
            // Both values must be reached within half a pixel of the same x, as -1.00 and 1.00 are
            // for abs x/x at 0.
            const std::vector<Real> n = Numbers(line);
            ASSERT_EQ(n.size() % 3, 0u);
            for (size_t i = 0; i < n.size(); i += 3) {
                EXPECT_TRUE(Reaches(n[i], n[i + 1], half));
                EXPECT_TRUE(Reaches(n[i], n[i + 2], half));
            }
        } else if (kind == "Bez" && line.find("v celem okne") == std::string::npos) {
            // An end of a stretch without values must have a point without a value within half a
            // pixel. An end at the window's edge is left out, since the stretch is cut there by
            // the window and not by the formula.
            for (Real x : Numbers(line)) {
                if (std::fabs(x) >= xmax - half) continue;  // the window's edge
                const Near near = Around(x, half);
                bool none = false;
                for (size_t i = 0; i < near.xs.size(); ++i) none |= !near.has[i];
                EXPECT_TRUE(none) << x;
            }
        } else if (kind == "Mimo") {
            for (const char* side : {"nahore ", "dole "}) {
                const size_t at = line.find(side);
                if (at == std::string::npos) continue;
                // The upper and lower parts are separated by a semicolon and each is held to its
                // own edge of the window, +15 or -15 at zoom 16. When no semicolon follows, substr
                // simply runs to the end of the line.
                const Real level = side[0] == 'n' ? top : -top;
                std::string part = line.substr(at, line.find(';', at) - at);
                // A run of like stretches: the first and the end of the last are told.
                const size_t run = part.find(" a dalsi po ");
                std::vector<Real> edges = Numbers(part);
                // For "x od -17.35 do -17.28 a dalsi po 3.14 az do 17.28" the numbers are two
                // edges, the step and the last edge. Index 2 is the step and not an x, so it is
                // dropped.
                if (run != std::string::npos) edges = {edges[0], edges[1], edges[3]};
                for (Real x : edges) {
                    if (std::fabs(x) >= xmax - half) continue;
                    // The curve leaves the window through its edge, or by a pole.
                    EXPECT_TRUE(Reaches(x, level, half) || PoleNear(x, half, top))
                        << x << " " << side;
                }
            }
        } else if (kind == "Konstantni") {
            static const std::regex flat(
                "y = (-?[0-9.]+)(?: pro x od (-?[0-9.]+) do (-?[0-9.]+))?");
            for (auto m = std::sregex_iterator(line.begin(), line.end(), flat);
                 m != std::sregex_iterator(); ++m) {
                const Real y = std::stod((*m)[1]);
                // Without a range the constant is claimed for the whole window, so the missing
                // ends become its edges.
                const Real from = (*m)[2].matched ? std::stod((*m)[2]) : -xmax;
                const Real to = (*m)[3].matched ? std::stod((*m)[3]) : xmax;
                // The outer probes stand half a pixel inside, because a told end is rounded and
                // may itself have no value: abs x/x has none at 0.00 but is 1 at 0.03125.
                for (Real x : {from + half, (from + to) / 2, to - half}) {
                    Real value = 0;
                    ASSERT_TRUE(ValueAt(x, value)) << x;
                    EXPECT_LE(std::fabs(value - y), half) << x;
                }
            }
        } else if (kind == "Roste" || kind == "Klesa") {
            static const std::regex stretch("od (-?[0-9.]+) do (-?[0-9.]+)( \\(krome polu\\))?");
            for (auto m = std::sregex_iterator(line.begin(), line.end(), stretch);
                 m != std::sregex_iterator(); ++m) {
                // Across a pole the ends say nothing about the direction: 1/x falls on both sides,
                // yet goes from -0.05 at x = -20 to 0.05 at x = 20.
                if ((*m)[3].matched) continue;
                const Real from = std::stod((*m)[1]), to = std::stod((*m)[2]);
                // Only the two ends are compared, half a pixel inside the stretch, so that log x
                // told from 0.00 is evaluated at 0.03125, where it has a value.
                Real a = 0, b = 0;
                ASSERT_TRUE(ValueAt(from + half, a) && ValueAt(to - half, b)) << m->str();
                EXPECT_TRUE(kind == "Roste" ? a < b : a > b) << m->str();
            }
        }
    }
}

// The rows run under the suite name Formulas/GraphWords, which is why the plain tests below can
// use the name GraphWords without this fixture.
class GraphWords : public testing::TestWithParam<WordsCase> {};

// The text is held twice: against the row, and number by number against the evaluation, so a wrong
// number copied into the table is caught as well. The loop then keeps the output to printable
// ASCII and to the promised number of lines.
TEST_P(GraphWords, TellsTheGraphAsKrivkaEvaluatesIt) {
    const WordsCase& c = GetParam();
    const std::string words = Described(c.formula, c.zoom);
    EXPECT_EQ(words, c.words);
    CheckNumbers(words, c.zoom);
    int lines = 0;
    for (char ch : words) {
        EXPECT_TRUE(ch == '\n' || (ch >= ' ' && ch <= '~')) << static_cast<int>(ch);
        lines += ch == '\n';
    }
    EXPECT_LE(lines, graphWordsMaxLines);
    // The trailing space matters: without it "-0.0" would also match a proper value such as
    // "-0.05".
    EXPECT_EQ(words.find("-0.0 "), std::string::npos);
    EXPECT_EQ(words.find("-0.00 "), std::string::npos);
}

// The first line of each text follows from the zoom alone: 320 / 16 = 20.00 and 240 / 16 = 15.00,
// or 1.600 and 1.200 at zoom 200. The decimals grow with the zoom: one at 1, two at 16, three at
// 200.
const WordsCase wordsCases[] = {
    {"sin x", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Konce krivky: x = -20.00 (y = -0.91), 20.00 (y = 0.91).\n"
     "Nuly (13): od x = -18.85 do 18.85 po 3.14.\n"
     "Maxima (6): od x = -17.28 do 14.14 po 6.28, vsude y = 1.00.\n"
     "Minima (6): od x = -14.14 do 17.28 po 6.28, vsude y = -1.00.\n"
     "Roste: x od -20.00 do -17.28, od -14.14 do -11.00, od -7.85 do -4.71, od -1.57 do 1.57, "
     "od 4.71 do 7.85, od 11.00 do 14.14, od 17.28 do 20.00.\n"
     "Klesa: x od -17.28 do -14.14, od -11.00 do -7.85, od -4.71 do -1.57, od 1.57 do 4.71, "
     "od 7.85 do 11.00, od 14.14 do 17.28.\n"},
    {"cos x", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Konce krivky: x = -20.00 (y = 0.41), 20.00 (y = 0.41).\n"
     "Nuly (12): od x = -17.28 do 17.28 po 3.14.\n"
     "Maxima (7): od x = -18.85 do 18.85 po 6.28, vsude y = 1.00.\n"
     "Minima (6): od x = -15.71 do 15.71 po 6.28, vsude y = -1.00.\n"
     "Roste: x od -20.00 do -18.85, od -15.71 do -12.57, od -9.42 do -6.28, od -3.14 do 0.00, "
     "od 3.14 do 6.28, od 9.42 do 12.57, od 15.71 do 18.85.\n"
     "Klesa: x od -18.85 do -15.71, od -12.57 do -9.42, od -6.28 do -3.14, od 0.00 do 3.14, "
     "od 6.28 do 9.42, od 12.57 do 15.71, od 18.85 do 20.00.\n"},
    {"x^2-3*x", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Konce krivky: x = -20.00 (y = 460.00), 20.00 (y = 340.00).\n"
     "Nuly: x = 0.00, 3.00.\n"
     "Minima: x = 1.50 (y = -2.25).\n"
     "Roste: x od 1.50 do 20.00.\n"
     "Klesa: x od -20.00 do 1.50.\n"
     "Mimo okno: nahore x od -20.00 do -2.65, od 5.65 do 20.00.\n"},
    {"1/x", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Konce krivky: x = -20.00 (y = -0.05), 20.00 (y = 0.05).\n"
     "Poly: x = 0.00 (zleva dolu, zprava nahoru).\n"
     "Klesa: x od -20.00 do 20.00 (krome polu).\n"
     "Mimo okno: nahore x od 0.00 do 0.07; dole x od -0.07 do 0.00.\n"},
    {"tan x", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Konce krivky: x = -20.00 (y = -2.24), 20.00 (y = 2.24).\n"
     "Nuly (13): od x = -18.85 do 18.85 po 3.14.\n"
     "Poly (12): od x = -17.28 do 17.28 po 3.14, vsude zleva nahoru, zprava dolu.\n"
     "Roste: x od -20.00 do 20.00 (krome polu).\n"
     "Mimo okno: nahore 12 useku: x od -17.35 do -17.28 a dalsi po 3.14 az do 17.28; "
     "dole 12 useku: x od -17.28 do -17.21 a dalsi po 3.14 az do 17.35.\n"},
    // The logarithm has no value up to 1E-4: the curve begins near -9.21 inside the window.
    {"log x", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Bez hodnoty: x od -20.00 do 0.00.\n"
     "Konce krivky: x = 0.00 (y = -9.21), 20.00 (y = 3.00).\n"
     "Nuly: x = 1.00.\n"
     "Roste: x od 0.00 do 20.00.\n"},
    {"odm(abs x)", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Konce krivky: x = -20.00 (y = 4.47), 20.00 (y = 4.47).\n"
     "Nuly: x = 0.00.\n"
     "Minima: x = 0.00 (y = 0.00).\n"
     "Roste: x od 0.00 do 20.00.\n"
     "Klesa: x od -20.00 do 0.00.\n"},
    {"e^x", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Konce krivky: x = -20.00 (y = 0.00), 20.00 (y = 485165195.41).\n"
     "Roste: x od -20.00 do 20.00.\n"
     "Mimo okno: nahore x od 2.71 do 20.00.\n"},
    {"abs x-2", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Konce krivky: x = -20.00 (y = 18.00), 20.00 (y = 18.00).\n"
     "Nuly: x = -2.00, 2.00.\n"
     "Minima: x = 0.00 (y = -2.00).\n"
     "Roste: x od 0.00 do 20.00.\n"
     "Klesa: x od -20.00 do 0.00.\n"
     "Mimo okno: nahore x od -20.00 do -17.00, od 17.00 do 20.00.\n"},
    {"2", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Konce krivky: x = -20.00 (y = 2.00), 20.00 (y = 2.00).\n"
     "Konstantni: y = 2.00.\n"},
    // A value below half a pixel's rounding is 0.00, never -0.00.
    {"0-.001", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Konce krivky: x = -20.00 (y = 0.00), 20.00 (y = 0.00).\n"
     "Konstantni: y = 0.00.\n"},
    {"x/2+1", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Konce krivky: x = -20.00 (y = -9.00), 20.00 (y = 11.00).\n"
     "Nuly: x = -2.00.\n"
     "Roste: x od -20.00 do 20.00.\n"},
    {"log(~abs x-1)", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Bez hodnoty v celem okne.\n"},
    // Steep at zoom 200: it crosses the window in five pixels.
    {"100*x", 200,
     "Okno: x od -1.600 do 1.600, y od -1.200 do 1.200.\n"
     "Konce krivky: x = -1.600 (y = -160.000), 1.600 (y = 160.000).\n"
     "Nuly: x = 0.000.\n"
     "Roste: x od -1.600 do 1.600.\n"
     "Mimo okno: nahore x od 0.012 do 1.600; dole x od -1.600 do -0.012.\n"},
    {"abs x/x", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Bez hodnoty: x = 0.00.\n"
     "Konce krivky: x = -20.00 (y = -1.00), 20.00 (y = 1.00).\n"
     "Skoky: x = 0.00 (z -1.00 na 1.00).\n"
     "Konstantni: y = -1.00 pro x od -20.00 do 0.00, y = 1.00 pro x od 0.00 do 20.00.\n"},
    // A fractional power of a base below 1E-4 is 0: the curve begins at 0 and its highest value
    // is at 1E-4.
    {"x^~0.5", 16,
     "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
     "Bez hodnoty: x od -20.00 do 0.00.\n"
     "Konce krivky: x = 0.00 (y = 0.00), 20.00 (y = 0.22).\n"
     "Nuly: x = 0.00.\n"
     "Maxima: x = 0.00 (y = 100.00).\n"
     "Klesa: x od 0.00 do 20.00.\n"
     "Mimo okno: nahore x = 0.00.\n"},
    // At zoom 1 a pixel is a unit: one decimal.
    {"x^2/100-50", 1,
     "Okno: x od -320.0 do 320.0, y od -240.0 do 240.0.\n"
     "Konce krivky: x = -320.0 (y = 974.0), 320.0 (y = 974.0).\n"
     "Nuly: x = -70.7, 70.7.\n"
     "Minima: x = 0.0 (y = -50.0).\n"
     "Roste: x od 0.0 do 320.0.\n"
     "Klesa: x od -320.0 do 0.0.\n"
     "Mimo okno: nahore x od -320.0 do -170.3, od 170.3 do 320.0.\n"},
};

INSTANTIATE_TEST_SUITE_P(Formulas, GraphWords, testing::ValuesIn(wordsCases));

TEST(GraphWords, TheFormulaThatCanEndTheProgramIsEvaluatedOnlyWhereTheSamplerWent) {
    NullTerminal terminal;
    SetTerminalBackend(&terminal);
    SetExitHook(ThrowProgramEnded);
    // Only at x = 0.05 itself has the root a value: there the ")" without its "(" is reached.
    // The sampler never visits 0.05; a description that evaluated there would end the program.
    std::string words;
    EXPECT_NO_THROW(words = Described("odm(0-(x-.05)^2)+x)", 16));
    // The hook and the backend are global, and terminal is local to this test, so both are reset
    // before it goes away. The checks are EXPECT and not ASSERT so that a failure does not return
    // past the reset.
    SetExitHook(nullptr);
    SetTerminalBackend(nullptr);
    EXPECT_EQ(words,
              "Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.\n"
              "Bez hodnoty v celem okne.\n");
    // The counterpart of the check above: the same formula evaluated at 0.05 does reach the hook.
    // Otherwise the description could pass simply because the formula never ended the program
    // anywhere.
    bool valid = true;
    SetExitHook(ThrowProgramEnded);
    SetTerminalBackend(&terminal);
    EXPECT_THROW(EvaluateAt(formula, 0.05, valid), ProgramEnded);
    SetExitHook(nullptr);
    SetTerminalBackend(nullptr);
}

// Feeds CheckNumbers lines that are wrong on purpose. EXPECT_NONFATAL_FAILURE wants exactly one
// failure whose message contains the given text, so each line breaks a single check, and renaming
// Reaches, PoleNear or best means changing the strings here.
TEST(GraphWords, TheCheckOfTheNumbersCatchesThemAPixelOff) {
    Described("sin x", 16);
    EXPECT_NONFATAL_FAILURE(CheckNumbers("Nuly: x = 0.07.\n", 16), "Reaches");
    EXPECT_NONFATAL_FAILURE(CheckNumbers("Maxima: x = 1.50 (y = 1.00).\n", 16), "turns at");
    EXPECT_NONFATAL_FAILURE(CheckNumbers("Maxima: x = 1.57 (y = 0.90).\n", 16), "best - y");
    // Only 3.00 fails: 20.00 lies at the window's edge and is skipped, which keeps it to one
    // failure.
    EXPECT_NONFATAL_FAILURE(CheckNumbers("Mimo okno: nahore x od 3.00 do 20.00.\n", 16), "Reaches");
    EXPECT_NONFATAL_FAILURE(CheckNumbers("Poly: x = 1.00 (zleva nahoru, zprava dolu).\n", 16),
                            "PoleNear");
}

TEST(CanEndTheProgram, AClosingParenthesisWithoutItsOpening) {
    struct Case {
        const char* text;
        bool ends;
    };
    // Only a surplus ")" counts. An opening parenthesis left unclosed, as in "(x+1", does not end
    // the program, and neither does an empty formula.
    const Case cases[] = {
        {"sin(x)", false},  {"(x+1", false},
        {"2*(x+1)", false}, {"x+1)", true},
        {")", true},        {"(x))", true},
        {"1/x+x)", true},   {"((x)+(1))", false},
        {"sin x)", true},   {"odm(0-(x-.05)^2)+x)", true},
        {"", false},
    };
    for (const Case& c : cases) {
        std::strcpy(formula.text, c.text);
        Tokenize(formula);
        EXPECT_EQ(CanEndTheProgram(formula), c.ends) << c.text;
    }
}

// 0.125 and 0.0625 are exact in binary and therefore true halves; rounding halves to even would
// give 0.12 and 0.062 instead. 19.999999 shows the carry running through into the whole part.
TEST(FixedPointText, RoundsTheExactValueHalvesUpWithTheDecimalsAsked) {
    EXPECT_EQ(FixedPointText(0.125, 2), "0.13");
    EXPECT_EQ(FixedPointText(0.0625, 3), "0.063");
    EXPECT_EQ(FixedPointText(2.675, 2), "2.67");  // 2.67499999... as a double
    EXPECT_EQ(FixedPointText(0, 3), "0.000");
    EXPECT_EQ(FixedPointText(19.999999, 2), "20.00");
    EXPECT_EQ(FixedPointText(1e13, 2), "?");
}

}  // namespace
