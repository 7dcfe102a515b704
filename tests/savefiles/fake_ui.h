#pragma once

#include <QMap>

#include <array>

#include "savefiles/editor_ui.h"

namespace vandralis::testing {

// The window's state without widgets, starting as the window starts.
class FakeUi : public EditorUi {
public:
    QString caption = "Savegame - Nothing";
    bool saveEnabled = false;
    bool loadBackupEnabled = false;
    bool backupTicked = true;
    // The keys are the only field indexes there are; 10 is absent, so fieldText(10) gives the
    // marker text and setFieldText(10, …) throws.
    QMap<int, QString> texts{{0, ""},    {1, ""},    {2, "0"},    {3, "0"},   {4, "000"},
                             {5, "000"}, {6, "000"}, {7, ""},     {8, "000"}, {9, "000"},
                             {11, "000"}, {12, "000"}, {13, "000"}};
    bool fly = false;
    int pack = -1;
    std::array<QImage, 21> thumbnails;  // null: still the placeholder
    bool closed = false;

    void setSavegameCaption(const QString& c) override { caption = c; }
    void setSaveEnabled(bool e) override { saveEnabled = e; }
    void setLoadBackupEnabled(bool e) override { loadBackupEnabled = e; }
    bool createBackupTicked() const override { return backupTicked; }
    // A missing index gives a marker instead of an empty string, so a read of a wrong field cannot
    // pass for a blank one.
    QString fieldText(int i) const override { return texts.value(i, "<no such field>"); }
    void setFieldText(int i, const QString& t) override
    {
        // An unknown index throws rather than adding an entry, which keeps the set of fields fixed
        // at the keys above.
        if (!texts.contains(i))
            throw std::logic_error("no txt(" + std::to_string(i) + ")");
        texts[i] = t;
    }
    bool canFly() const override { return fly; }
    void setCanFly(bool t) override { fly = t; }
    int backpack() const override { return pack; }
    void setBackpack(int i) override { pack = i; }
    // at() throws std::out_of_range for an index past 20, failing the test at that call.
    void setThumbnail(int i, const QImage& p) override { thumbnails.at(i) = p; }
    void closeWindow() override { closed = true; }
};

}  // namespace vandralis::testing
