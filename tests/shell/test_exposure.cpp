// What wipes direct drawing, from what the X server tells about a window: the exposures
// that follow a mapping paint a window nobody has seen yet and wipe nothing, however late
// they come; so do those of the parts a resize added (the resize itself lost the drawing);
// every other exposure of the server wipes its area; a window that was unmapped after it had
// been shown has lost everything when it is mapped again.

#include <exposure.h>

#include <gtest/gtest.h>

#include <vector>

using shell::ExposureRule;

namespace {

// One event of the server and what it should lose: for "expose", the area it loses; for
// "map", whether it loses everything.
struct Step {
    enum Kind { Map, Unmap, Configure, Expose, ExposeLast } kind;
    QRect area = {}; // Expose: the exposed area; Configure: the new size
    QRegion lost = {};
    bool lostAll = false;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

const QSize Size(300, 200);
const QRect Whole(0, 0, 300, 200);
const QRect Part(40, 40, 100, 80);

} // namespace

TEST(Exposure, TheServerEventsDecideWhatDirectDrawingIsLost)
{
    using S = Step;
    const Case cases[] = {
        {"shown: the mapping's exposure wipes nothing", {{S::Map}, {S::ExposeLast, Whole}}},
        {"the mapping's series of several exposures wipes nothing",
         {{S::Map}, {S::Expose, QRect(0, 0, 300, 100)}, {S::ExposeLast, QRect(0, 100, 300, 100)}}},
        {"uncovered once shown", {{S::Map}, {S::ExposeLast, Whole}, {S::ExposeLast, Part, Part}}},
        {"uncovered twice",
         {{S::Map},
          {S::ExposeLast, Whole},
          {S::Expose, Part, Part},
          {S::ExposeLast, Whole, Whole},
          {S::ExposeLast, Part, Part}}},
        {"minimised and restored",
         {{S::Map},
          {S::ExposeLast, Whole},
          {S::Unmap},
          {S::Map, {}, {}, true},
          {S::ExposeLast, Whole},
          {S::ExposeLast, Part, Part}}},
        {"unmapped before its mapping exposure",
         {{S::Map}, {S::Unmap}, {S::Map, {}, {}, true}, {S::ExposeLast, Whole}}},
        {"unmapped before it was ever shown", {{S::Unmap}, {S::Map}, {S::ExposeLast, Whole}}},
        {"grown: the new parts' exposures wipe nothing, a later uncovering does",
         {{S::Map},
          {S::ExposeLast, Whole},
          {S::Configure, QRect(0, 0, 400, 300)},
          {S::Expose, QRect(300, 0, 100, 200)},
          {S::ExposeLast, QRect(0, 200, 400, 100)},
          {S::ExposeLast, QRect(250, 150, 100, 100), QRegion(250, 150, 100, 100)}}},
        {"an exposure over old and new parts after a resize loses the old part",
         {{S::Map},
          {S::ExposeLast, Whole},
          {S::Configure, QRect(0, 0, 400, 200)},
          {S::ExposeLast, QRect(200, 0, 200, 200), QRegion(200, 0, 100, 200)}}},
        {"shrunk: nothing is grown",
         {{S::Map},
          {S::ExposeLast, Whole},
          {S::Configure, QRect(0, 0, 200, 100)},
          {S::ExposeLast, QRect(0, 0, 200, 100), QRegion(0, 0, 200, 100)}}},
        {"a move (same size) changes nothing",
         {{S::Map}, {S::ExposeLast, Whole}, {S::Configure, Whole}, {S::ExposeLast, Part, Part}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExposureRule rule;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            switch (s.kind) {
            case Step::Map: EXPECT_EQ(rule.mapped(Size), s.lostAll) << "step " << i; break;
            case Step::Unmap: rule.unmapped(); break;
            case Step::Configure: rule.configured(s.area.size()); break;
            case Step::Expose:
            case Step::ExposeLast:
                EXPECT_EQ(rule.exposed(s.area, s.kind == Step::ExposeLast), s.lost) << "step " << i;
                break;
            }
        }
    }
}

TEST(Exposure, ANewWindowStartsAfresh)
{
    ExposureRule rule;
    rule.mapped(Size);
    rule.exposed(Whole, true);
    rule.unmapped();
    rule.reset();
    EXPECT_FALSE(rule.mapped(Size));
    EXPECT_TRUE(rule.exposed(Whole, true).isEmpty());
}
