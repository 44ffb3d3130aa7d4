#pragma once

// The stored description of a window: its settings and a table of its components.
// TForm builds a window from one of these; the windows of the program are data.

#include <span>

enum class BorderStyle { Single, Sizeable };
enum class SizeKind { Client, Outer };
enum class ColorRole { ButtonFace, Window };

struct FontDescription {
    const char* face = "MS Sans Serif";
    int height = -11; ///< negative: character height in pixels; positive: cell height
    bool bold = false;
};

enum class ComponentKind {
    // visual controls
    RichEdit,
    ToolBar,
    SpeedButton,
    ToolButton, ///< a separator of a toolbar
    Button,
    BitBtn,
    StaticText,
    // non-visual components
    OpenDialog,
    SaveDialog,
    FontDialog,
    ColorDialog,
    PrintDialog,
    PrinterSetupDialog,
    FindDialog,
};

struct ComponentDescription {
    ComponentKind kind;
    const char* name;
    const char* parent = nullptr; ///< a control's parent control; the client area when null
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const char* caption = nullptr;
    int tabOrder = -1;           ///< -1: not a tab stop
    const char* glyph = nullptr; ///< resource path of a two-image glyph
    const FontDescription* font = nullptr; ///< the form's font when null
    const char* filter = nullptr;          ///< file dialogs: "label|pattern|label|pattern..."
    bool alignTop = false;
    int buttonHeight = 0;                  ///< toolbars: the height of their items
};

struct MenuItemDescription {
    const char* name;
    const char* caption;
    const char* parent = nullptr; ///< the menu bar when null
    bool checked = false;
};

/// What assistive technology says of a control that shows no text of its own.
struct AccessibleText {
    const char* name; ///< the control
    const char* accessibleName;
    const char* description;
};

struct FormDescription {
    const char* name;
    const char* caption;
    int left;
    int top;
    int width;
    int height;
    SizeKind sizeKind;
    BorderStyle borderStyle;
    ColorRole color;
    FontDescription font;
    std::span<const ComponentDescription> components;
    const char* menuName = nullptr; ///< the main menu component; no menu when null
    std::span<const MenuItemDescription> menu = {};
    std::span<const AccessibleText> accessibleTexts = {};
};
