// Every setter of both controls reports its change by the property's key, also when set by name,
// where a name finds the control's own property before QWidget's.
#include "controls/control_host.h"
#include "controls/pflabel.h"
#include "controls/powerframe.h"

#include <QPixmap>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace vandralis;

namespace {

// A font and a picture unlike the controls' own, so that setting them is a change.
QFont boldFont()
{
    QFont bold;
    bold.setBold(true);
    return bold;
}

QPixmap redPicture()
{
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    return picture;
}

template <typename Control>
struct SetterCase {
    const char* name;  // the key the change is reported by
    std::function<void(Control&)> set;
};

template <typename Control>
void expectReports(const std::vector<SetterCase<Control>>& setters)
{
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.name);
        Control control;
        QSignalSpy reports(&control, &UserControl::propertyChanged);
        setter.set(control);
        ASSERT_GE(reports.count(), 1);
        EXPECT_EQ(reports.at(0).at(0).toString(), setter.name) << "reported first";
        for (const auto& report : reports)  // a redraw reports "setstyle" as well
            EXPECT_TRUE(report.at(0).toString() == setter.name ||
                        report.at(0).toString() == "setstyle")
                << report.at(0).toString().toStdString();
    }
}

TEST(ChangeReports, EverySetterOfTheFrameReportsItsKey)
{
    const QFont bold = boldFont();
    const QPixmap picture = redPicture();
    expectReports<Powerframe>({
        {"Caption", [](Powerframe& f) { f.setCaption("Main"); }},
        {"Font", [&](Powerframe& f) { f.setFont(bold); }},
        {"ForeColor", [](Powerframe& f) { f.setForeColor(0x00FF0000); }},
        {"DrawStyle", [](Powerframe& f) { f.setDrawStyle(2); }},
        {"setstyle", [](Powerframe& f) { f.setSetstyle(3); }},
        {"BackColor", [](Powerframe& f) { f.setBackColor(0x00FFFFFF); }},
        {"Specialheight", [](Powerframe& f) { f.setSpecialheight(300); }},
        {"SCaption", [](Powerframe& f) { f.setSCaption("Special"); }},
        {"SpecialWidth", [](Powerframe& f) { f.setSpecialWidth(120.5f); }},
        {"Picture", [&](Powerframe& f) { f.setPicture(picture); }},
        {"Enabled", [](Powerframe& f) { f.setEnabled_(false); }},
    });
}

TEST(ChangeReports, EverySetterOfTheLabelReportsItsKey)
{
    const QFont bold = boldFont();
    const QPixmap picture = redPicture();
    expectReports<pflabel>({
        {"BackColor", [](pflabel& l) { l.setBackColor(0x00FFFFFF); }},
        {"ForeColor", [](pflabel& l) { l.setForeColor(0x00FF0000); }},
        {"Enabled", [](pflabel& l) { l.setEnabled_(false); }},
        {"Font", [&](pflabel& l) { l.setFont(bold); }},
        {"BorderStyle", [](pflabel& l) { l.setBorderStyle(1); }},
        {"Caption", [](pflabel& l) { l.setCaption("Energy:"); }},
        {"Picture", [&](pflabel& l) { l.setPicture(picture); }},
    });
}

// Set by name, "enabled" and "font" are the control's Enabled and Font, with their reports; the
// widget underneath is not touched.
TEST(ChangeReports, ANameFindsTheControlsOwnPropertyWhateverItsCase)
{
    ControlHost host;
    Powerframe frame;
    const QFont widgetFont = frame.QWidget::font();
    const QFont bold = boldFont();
    QSignalSpy reports(&frame, &UserControl::propertyChanged);
    ASSERT_TRUE(host.setProperty(frame, "enabled", false));
    ASSERT_TRUE(host.setProperty(frame, "FONT", bold));
    EXPECT_FALSE(frame.Enabled());
    EXPECT_TRUE(frame.isEnabled()) << "QWidget's enabled is not the control's Enabled";
    EXPECT_TRUE(frame.Font().bold());
    EXPECT_EQ(frame.QWidget::font(), widgetFont) << "QWidget's font is not the control's Font";
    ASSERT_EQ(reports.count(), 2);
    EXPECT_EQ(reports.at(0).at(0).toString(), "Enabled");
    EXPECT_EQ(reports.at(1).at(0).toString(), "Font");

    pflabel label;
    ASSERT_TRUE(host.setProperty(label, "ENABLED", false));
    EXPECT_FALSE(label.Enabled());
    EXPECT_TRUE(label.isEnabled());
    EXPECT_TRUE(host.errors().isEmpty()) << host.errors().join('\n').toStdString();
}

}  // namespace
