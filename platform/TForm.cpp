/*
 * Builds a window from its description, then shows, closes and remembers it. The constructor
 * creates the client area, the components, the menu and the tab order in turn, and later steps
 * find earlier objects by name. rememberPlace stores place, size and focus while the window is
 * still visible, and Show applies them again. A modal showing runs its own event loop, which
 * setModalResult ends; closeEvent takes that same path, so ShowModal alone hides the window
 * afterwards.
 */
#include "TForm.h"

#include "TApplication.h"
#include "TBitBtn.h"
#include "TButton.h"
#include "TColorDialog.h"
#include "TFindDialog.h"
#include "TFontDialog.h"
#include "TMainMenu.h"
#include "TMenuItem.h"
#include "TOpenDialog.h"
#include "TPrintDialog.h"
#include "TRichEdit.h"
#include "TSpeedButton.h"
#include "TStaticText.h"
#include "TToolBar.h"
#include "TToolButton.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <string_view>

namespace {

// The frame of a sizeable window as the designed outer sizes count it.
constexpr int kSizeableFrame = 4;
constexpr int kCaptionHeight = 19;

// The area below the menu bar; top-aligned controls span its width.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    // Filled by build; the pointers are not owned here.
    std::vector<QWidget*> topAligned;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QWidget* control : topAligned)
            control->resize(width(), control->height());
    }
};

// A negative height is the pixel size itself, so -13 gives 13. Otherwise four fifths of it is
// taken, so 16 gives 12. The lower bound of 1 covers height 0, as QFont accepts only sizes above
// zero.
QFont fontFrom(const FontDescription& description)
{
    QFont font(QString::fromLatin1(description.face));
    if (description.height < 0)
        font.setPixelSize(-description.height);
    else
        font.setPixelSize(std::max(1, description.height * 4 / 5));
    font.setBold(description.bold);
    return font;
}

// Controls become children of the widget they stand in, dialogs children of the form; either way
// Qt's parent tree deletes them.
QObject* createComponent(const ComponentDescription& description, QObject* owner, QWidget* parent)
{
    switch (description.kind) {
    case ComponentKind::RichEdit:
        return new TRichEdit(parent);
    case ComponentKind::ToolBar:
        return new TToolBar(parent);
    case ComponentKind::SpeedButton:
        return new TSpeedButton(parent);
    case ComponentKind::ToolButton:
        return new TToolButton(parent);
    case ComponentKind::Button:
        return new TButton(parent);
    case ComponentKind::BitBtn:
        return new TBitBtn(parent);
    case ComponentKind::StaticText:
        return new TStaticText(parent);
    case ComponentKind::OpenDialog:
        return new TOpenDialog(owner);
    case ComponentKind::SaveDialog:
        return new TSaveDialog(owner);
    case ComponentKind::FontDialog:
        return new TFontDialog(owner);
    case ComponentKind::ColorDialog:
        return new TColorDialog(owner);
    case ComponentKind::PrintDialog:
        return new TPrintDialog(owner);
    case ComponentKind::PrinterSetupDialog:
        return new TPrinterSetupDialog(owner);
    case ComponentKind::FindDialog:
        return new TFindDialog(owner);
    }
    return nullptr;
}

void applySettings(QObject* component, const ComponentDescription& description)
{
    const QString caption = description.caption ? QString::fromUtf8(description.caption) : QString();
    if (auto* text = qobject_cast<TStaticText*>(component))
        text->setCaption(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(component))
        button->setText(caption);
    if (description.glyph) {
        if (auto* speed = qobject_cast<TSpeedButton*>(component))
            speed->setGlyph(QString::fromLatin1(description.glyph));
        else if (auto* bit = qobject_cast<TBitBtn*>(component))
            bit->setGlyph(QString::fromLatin1(description.glyph));
    }
    if (auto* toolBar = qobject_cast<TToolBar*>(component))
        toolBar->setButtonHeight(description.buttonHeight);
    // A filter alternates labels and patterns, as in "Text|*.txt|All|*.*"; without one the dialog
    // keeps the Filter it has.
    if (auto* fileDialog = qobject_cast<TFileDialog*>(component); fileDialog && description.filter)
        fileDialog->Filter = QString::fromUtf8(description.filter);
}

} // namespace

// Qt::Window keeps the form a top-level window although it has an owner, which also deletes it.
TForm::TForm(const FormDescription& description, QWidget* owner)
    : QWidget(owner, Qt::Window)
{
    build(description);
}

TForm::~TForm() = default;

void TForm::build(const FormDescription& description)
{
    setObjectName(QString::fromLatin1(description.name));
    setWindowTitle(QString::fromUtf8(description.caption));
    // Components without a font of their own inherit this one.
    setFont(fontFrom(description.font));
    m_borderStyle = description.borderStyle;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // An outer size still includes the frame on both sides and the caption: 400 by 300 leaves 392
    // by 273 for the client.
    QSize clientSize(description.width, description.height);
    if (description.sizeKind == SizeKind::Outer)
        clientSize -= QSize(2 * kSizeableFrame, kCaptionHeight + 2 * kSizeableFrame);

    // Created without a parent; the scroll area or the layout below takes ownership.
    auto* client = new ClientArea;
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setAutoFillBackground(true);
    if (description.color == ColorRole::Window)
        client->setBackgroundRole(QPalette::Base);
    m_client = client;
    if (m_borderStyle == BorderStyle::Sizeable) {
        // A sizeable window made smaller than its content shows scroll bars.
        auto* scroller = new QScrollArea;
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setFocusPolicy(Qt::NoFocus);
        scroller->setWidget(client);
        // The fixed size keeps the content at its designed extent while the scroll area around it
        // shrinks or grows.
        client->setFixedSize(clientSize);
        layout->addWidget(scroller);
    } else {
        // Only a minimum here, so the client grows with the window and its resizeEvent widens the
        // top-aligned controls.
        client->setMinimumSize(clientSize);
        layout->addWidget(client);
    }

    std::vector<QFont> fonts;
    // A component named as a parent must stand earlier in the list than its children, because the
    // lookup only finds what has already been created.
    for (const ComponentDescription& item : description.components) {
        QWidget* parent = item.parent ? findChild<QWidget*>(QString::fromLatin1(item.parent)) : client;
        Q_ASSERT_X(parent, "TForm::build", item.name);
        QObject* component = createComponent(item, this, parent);
        component->setObjectName(QString::fromLatin1(item.name));
        if (auto* control = qobject_cast<QWidget*>(component)) {
            if (item.font)
                control->setFont(fontFrom(*item.font));
            control->setGeometry(item.left, item.top, item.width, item.height);
            // A negative tab order takes the control out of the Tab chain but still lets a click
            // focus it. Controls that refuse focus altogether stay that way.
            if (item.tabOrder < 0 && control->focusPolicy() != Qt::NoFocus)
                control->setFocusPolicy(Qt::ClickFocus);
            if (item.alignTop)
                client->topAligned.push_back(control);
            control->installEventFilter(this);
        }
        applySettings(component, item);
    }
    // Waits until the loop is done, because the buttons of a tool bar are created after the bar
    // itself.
    for (auto* toolBar : findChildren<TToolBar*>())
        toolBar->arrangeItems();
    for (const AccessibleText& text : description.accessibleTexts) {
        auto* control = findChild<QWidget*>(QString::fromLatin1(text.name));
        Q_ASSERT_X(control, "TForm::build", text.name);
        control->setAccessibleName(QString::fromUtf8(text.accessibleName));
        control->setAccessibleDescription(QString::fromUtf8(text.description));
    }

    buildMenu(description);
    applyTabOrder(description);

    // Computes the layout now, so that the size hints are valid before the first showing.
    layout->activate();
    m_designedSize = sizeHint().expandedTo(minimumSizeHint());
    // The size hint of a scroll area is capped and may be smaller than its content, so the size is
    // computed: a client of 392 by 273 under a menu bar 22 high gives 392 by 295.
    if (m_borderStyle == BorderStyle::Sizeable)
        m_designedSize = QSize(clientSize.width(), clientSize.height() + (layout->menuBar() ? layout->menuBar()->sizeHint().height() : 0));
    resize(m_designedSize);
    // Seeds the remembered values, which the first Show uses.
    m_place = QPoint(description.left, description.top);
    m_size = m_designedSize;
}

void TForm::buildMenu(const FormDescription& description)
{
    if (!description.menuName)
        return;
    auto* bar = new TMainMenu(this);
    bar->setObjectName(QString::fromLatin1(description.menuName));
    static_cast<QVBoxLayout*>(layout())->setMenuBar(bar);

    // Names used as a parent are gathered first, so that each such item gets its menu before its
    // children look for it. string_view compares the text, not the pointers.
    std::set<std::string_view> parents;
    for (const MenuItemDescription& item : description.menu)
        if (item.parent)
            parents.insert(item.parent);

    for (const MenuItemDescription& item : description.menu) {
        auto* menuItem = new TMenuItem(QString::fromLatin1(item.name), QString::fromUtf8(item.caption), this);
        QWidget* container = bar;
        // The parent item must come earlier in the list; its menu exists because its name is in
        // the set.
        if (item.parent)
            container = findChild<TMenuItem*>(QString::fromLatin1(item.parent))->menu();
        // Must precede setChecked and addAction: makeMenu deletes the item's first action and puts
        // the menu's action in its place.
        if (parents.contains(item.name))
            menuItem->makeMenu(container);
        if (item.checked)
            menuItem->setChecked(true);
        container->addAction(menuItem->action());
    }
}

// Numbers are compared across the whole form, not within each parent, and equal ones keep their
// list order. Orders 2, 0, 1 for A, B, C give the chain B, C, A, with B as the first stop.
void TForm::applyTabOrder(const FormDescription& description)
{
    std::vector<const ComponentDescription*> stops;
    for (const ComponentDescription& item : description.components)
        if (item.tabOrder >= 0)
            stops.push_back(&item);
    std::stable_sort(stops.begin(), stops.end(),
                     [](auto* left, auto* right) { return left->tabOrder < right->tabOrder; });
    QWidget* previous = nullptr;
    for (const ComponentDescription* item : stops) {
        auto* control = findChild<QWidget*>(QString::fromLatin1(item->name));
        control->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            setTabOrder(previous, control);
        else
            m_firstTabStop = control;
        previous = control;
    }
}

// Each call adds a connection and replaces none. The captured sender stays valid, since the
// connection ends when the sender is destroyed.
void TForm::bindEvent(const char* componentName, std::function<void(TObject*)> handler)
{
    QObject* sender = findChild<QObject*>(QString::fromLatin1(componentName));
    Q_ASSERT_X(sender, "TForm::bindEvent", componentName);
    auto run = [sender, handler = std::move(handler)] { Application->dispatch([&] { handler(sender); }); };
    if (auto* button = qobject_cast<QAbstractButton*>(sender))
        connect(button, &QAbstractButton::clicked, this, run);
    else if (auto* item = qobject_cast<TMenuItem*>(sender))
        connect(item->action(), &QAction::triggered, this, run);
    else if (auto* find = qobject_cast<TFindDialog*>(sender))
        connect(find, &TFindDialog::find, this, run);
    else
        Q_ASSERT_X(false, "TForm::bindEvent", "component has no event");
}

void TForm::Show()
{
    resize(m_size);
    placeWindow(*this, m_place);
    show();
    raise();
    activateWindow();
    focusOnShow();
}

void TForm::FocusControl(QWidget* control)
{
    Q_ASSERT(control && control->window() == this);
    // Only raising would put this window above the dialogs it owns.
    activateWindow();
    control->setFocus(Qt::OtherFocusReason);
}

// Prefers the control focused at the last hiding, if it can still be shown and take focus, then
// the first tab stop, then the window itself. The QPointer turns null if that control was deleted.
void TForm::focusOnShow()
{
    if (m_lastFocus && m_lastFocus->isVisibleTo(this) && m_lastFocus->focusPolicy() != Qt::NoFocus)
        m_lastFocus->setFocus(Qt::ActiveWindowFocusReason);
    else if (m_firstTabStop)
        m_firstTabStop->setFocus(Qt::ActiveWindowFocusReason);
    else
        setFocus(Qt::ActiveWindowFocusReason);
}

int TForm::ShowModal()
{
    if (Application->Terminated())
        return mrCancel;
    Q_ASSERT(!isVisible());
    // The window to give the activation back to; the owner when activation is still on its way.
    QPointer<QWidget> previouslyActive = QApplication::activeWindow() ? QApplication::activeWindow() : parentWidget();
    // Cleared before Show, so that a result set while the window is being shown counts for this
    // showing.
    m_modalResult = mrNone;
    // Qt applies a change of modality only when the window is next shown, so it is set while
    // hidden.
    setWindowModality(Qt::ApplicationModal);
    Show();

    QEventLoop loop;
    m_modalLoop = &loop;
    // A result set during Show found no loop to quit; entering the loop then would wait with
    // nothing left to end it.
    if (m_modalResult == mrNone)
        loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    // The loop can also end without a result, as when the application quits; that counts as
    // cancel.
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;

    // Has to come before hide, because rememberPlace ignores an invisible window.
    rememberPlace();
    hide();
    setWindowModality(Qt::NonModal);
    if (previouslyActive && previouslyActive->isVisible())
        previouslyActive->activateWindow();
    return m_modalResult;
}

// quit only asks the loop to end: the calling handler runs on to its end before ShowModal
// continues. mrNone is stored but leaves the window open.
void TForm::setModalResult(int result)
{
    m_modalResult = result;
    if (result != mrNone && m_modalLoop)
        m_modalLoop->quit();
}

void TForm::Close()
{
    close();
}

void TForm::rememberPlace()
{
    if (!isVisible())
        return;
    m_place = pos();
    m_size = size();
    m_lastFocus = focusWidget();
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // No menu caption carries an access key, so Alt with a letter does nothing at all;
        // a control would otherwise take the letter as typed text. Alt alone still reaches
        // the menu bar, which watches the keys before any control gets them.
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Alt+F carries the text "f" and is swallowed; Alt+Left has no printable text and passes,
        // as does Alt together with Ctrl.
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if (modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) && !key->text().isEmpty()
            && key->text().front().isPrint())
            return true;
        // F10 is the other menu key: as on the Linux desktop, it opens the first menu.
        auto* bar = qobject_cast<QMenuBar*>(static_cast<QVBoxLayout*>(layout())->menuBar());
        if (key->key() == Qt::Key_F10 && modifiers == Qt::NoModifier && bar && bar->isVisible()
            && !bar->actions().isEmpty()) {
            bar->setActiveAction(bar->actions().front());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (m_modalLoop) {
        // The modal loop hides the window once it has ended.
        event->ignore();
        setModalResult(mrCancel);
        return;
    }
    event->accept();
    // The window is still visible here; Qt hides it after this handler returns.
    rememberPlace();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

// The designed size is restored from the event queue, not inside the resize being handled. The
// resize that follows matches that size, so it starts no further round.
void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A fixed frame cannot be dragged to another size; only maximizing changes it.
    if (m_borderStyle == BorderStyle::Single && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        && size() != m_designedSize && isVisible())
        QTimer::singleShot(0, this, [this] {
            // Checked again because the window may have been maximized before the timer fired.
            if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                resize(m_designedSize);
        });
}
