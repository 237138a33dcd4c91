// Slider: mouse down and up for any button, a left press on the groove
// moves the thumb there; track bar: OnChange on every change of Position.
#include <QTest>
#include <gtest/gtest.h>

#include "vcl/controls/Slider.h"
#include "vcl/controls/TrackBar.h"
#include "vcl/core/Form.h"

namespace {
TEST(Slider, MouseDownAndUpForEveryButton)
{
    TForm form;
    form.Loaded();
    TbsSkinSlider slider(form.Client());
    // Width and MaxValue are both 241, so positions map nearly one to one onto values. A press at
    // x=200 must therefore give a value between 150 and 241.
    slider.setGeometry(0, 0, 241, 20);
    slider.SetMaxValue(241);
    form.show();
    // Each entry is tagged 'd' for down or 'u' for up, with its button.
    std::vector<std::pair<char, TMouseButton>> seen;
    slider.OnMouseDown = [&](QObject*, TMouseButton b, TShiftState, int, int) {
        seen.push_back({'d', b});
    };
    slider.OnMouseUp = [&](QObject*, TMouseButton b, TShiftState, int, int) {
        seen.push_back({'u', b});
    };
    const std::pair<Qt::MouseButton, TMouseButton> buttons[] = {
        {Qt::LeftButton, TMouseButton::mbLeft},
        {Qt::RightButton, TMouseButton::mbRight},
        {Qt::MiddleButton, TMouseButton::mbMiddle},
    };
    for (const auto& [qt, expected] : buttons) {
        seen.clear();
        // mouseClick sends a press and a release at the same point. Each button must give exactly
        // one down and then one up.
        QTest::mouseClick(&slider, qt, {}, QPoint(120, 10));
        EXPECT_EQ(seen,
                  (std::vector<std::pair<char, TMouseButton>>{{'d', expected}, {'u', expected}}));
    }
}

TEST(Slider, LeftPressOnTheGrooveMovesTheThumbThere)
{
    TForm form;
    form.Loaded();
    TbsSkinSlider slider(form.Client());
    slider.setGeometry(0, 0, 241, 20);
    slider.SetMaxValue(241);
    form.show();
    // -1 stays only if OnMouseUp never ran.
    int valueAtUp = -1;
    slider.OnMouseUp = [&](QObject*, TMouseButton, TShiftState, int, int) {
        // The value is read at release, so it shows where the press put the thumb.
        valueAtUp = slider.Value();
    };
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_GT(valueAtUp, 150);
    EXPECT_LT(valueAtUp, 241);
}

TEST(Slider, ValueFromCodeRaisesOnChangeOnlyWhenItChanges)
{
    TForm form;
    form.Loaded();
    TbsSkinSlider slider(form.Client());
    slider.SetMaxValue(100);
    int changes = 0;
    slider.OnChange = [&](QObject*) { ++changes; };
    // 10 counts as a change, the repeated 10 does not, 0 does, and 200 is clamped to the maximum
    // 100, which also changes: 3 changes in all.
    for (const int value : {10, 10, 0, 200})
        slider.SetValue(value);
    EXPECT_EQ(slider.Value(), 100);
    EXPECT_EQ(changes, 3);
}

TEST(TrackBar, PositionChangesRaiseOnChange)
{
    TForm form;
    TTrackBar volume(form.Client());
    volume.SetMax(128);
    std::vector<int> seen;
    volume.OnChange = [&](QObject*) { seen.push_back(volume.Position()); };
    // The form is still being built, so this raises no OnChange.
    volume.SetPosition(128);  // while the form is built: nothing
    form.Loaded();
    // The first 64 and the 0 each raise OnChange; the repeated 64 raises none.
    for (const int position : {64, 64, 0})
        volume.SetPosition(position);
    form.show();
    volume.setFocus();
    // The Right key steps the position from 0 to 1, which gives the last entry.
    QTest::keyClick(&volume, Qt::Key_Right);
    EXPECT_EQ(seen, (std::vector<int>{64, 0, 1}));
}
}  // namespace
