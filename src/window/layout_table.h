#pragma once

#include <optional>
#include <span>

class QFont;
class QString;

namespace vandralis {

class PropertyBag;

enum class ControlKind {
    Powerframe,  // framed group (custom control)
    PfLabel,     // caption label (custom control)
    TextBox,     // single line, no length limit
    ComboBox,    // drop-down list: pick only, no typing
    CheckBox,
    CommandButton,
    PictureBox,  // no border
    Image,       // stretches its picture; mouse-up picks a savegame
    Label,
};

// One control of the main window as designed. Positions and sizes are twips from the top-left
// corner of the container. `index` is the control-array index, -1 for a single control. The
// captions and the names for screen readers are the English texts; the window shows them
// translated (the context of frmmain). A text box's initial text is a value and stays as it is.
struct ControlSpec {
    const char* name;
    int index;
    ControlKind kind;
    const char* container;  // "frmmain" for the window's client area
    int containerIndex;
    int left, top, width, height;
    const char* caption;  // caption or initial text
    bool enabled = true;
    bool checked = false;  // check boxes
    // The savegame value the control shows (a name of kFields), and what a screen reader and
    // the editor's messages call it, from its caption and group.
    const char* field = nullptr;
    const char* accessibleName = nullptr;
};

// Every control of the window, in creation order (a control created later lies above its
// earlier siblings).
std::span<const ControlSpec> mainWindowLayout();

// The focus order of the Tab key, by (name, index). The thumbnails follow it as one group.
struct TabStop {
    const char* name;
    int index;
};
std::span<const TabStop> mainWindowTabOrder();

// The order in which a screen reader meets the controls, by (name, index): the thumbnails from
// Slot 1 to the quick-save, then the savegame's groups Main, Char and Island, each caption
// before the field it labels, and the buttons. Each container lists its own controls in it.
std::span<const TabStop> mainWindowReadingOrder();

// A caption and a field it labels; "Position:" labels three.
struct CaptionOf {
    TabStop caption;
    TabStop field;
};
std::span<const CaptionOf> mainWindowCaptions();

// The stored properties a custom control of the layout is created with: for a group its
// caption, font, blue fore colour, style 1, special height 0, empty special caption and enabled;
// for a caption label its caption, font and enabled; both with the extent ("_extentx",
// "_extenty", twips). Keys in lower case, as the window stores them.
PropertyBag storedProperties(const ControlSpec& spec);

// "MS Sans Serif" 8.25 pt regular, or where it is missing the closest sans-serif font at the
// largest size (8.25 pt at most) at which captionsFit(): the font of the custom controls and
// the window's default font for its standard controls.
QFont designFont();

// The largest size, 8.25 pt at most, in steps of a quarter point, at which every caption fits
// in the family of `font`: a size known for that family where it still fits, otherwise
// searchedPointSize(), which measures the captions at the design size and downwards.
double fittedPointSize(QFont font);
double searchedPointSize(QFont font);
// The size searchedPointSize() gives for `family` on the fonts the editor is built with, where
// it is known for the screen's resolution.
std::optional<double> knownFittedPointSize(const QString& family);

// How far the field captions, in `font`, overflow the extents the design gives them: the
// largest ratio of a caption's width or height to its room. At most 1 they fit.
double captionOverflow(const QFont& font);
bool captionsFit(const QFont& font);

// Pure blue in 0x00BBGGRR: the group captions and "Quicksave ^".
inline constexpr unsigned kCaptionBlue = 0x00FF0000;

// The client area below the menu bar, in twips.
inline constexpr int kClientWidth = 7920;
inline constexpr int kClientHeight = 8010;

}  // namespace vandralis
