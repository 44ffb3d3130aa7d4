#pragma once

// Opening a large document in two stages. Building Qt's document of a large file takes
// seconds, nearly all of it in Qt's text storage. The editor shows at once a document of
// the first screens, while the whole one is built on a thread of its own; when it is
// complete it takes the first one's place, with the caret and the view where they were.
//
// Until then nothing works on the first screens' document: a key, a click or a shortcut
// anywhere in the program is held (InputHold) and goes where it was going, in its order, once
// the whole document is shown; a drag that comes in, and any use of the content by code, waits
// for it under the busy pointer. A fill that outlasts Thresholds::kProgressAfterMs shows its
// progress in a bar at the foot of the editor; the window is painted and answers meanwhile.

#include "Document.h"
#include "large/BusyIndicator.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class InputHold;
class QTextDocument;
class QThread;
class QTimer;
class QWidget;

class StagedFill : public QObject {
public:
    /// `show` puts a complete document in place of the one shown (which it then owns).
    StagedFill(QWidget* editor, std::function<void(QTextDocument*)> show);
    ~StagedFill() override;

    /// True when `document` is large enough to be filled in stages (Thresholds::kStagedFrom,
    /// kStagedFromFormats).
    static bool worthStaging(const rtf::Document& document);
    /// The start of `document`, up to a paragraph end near Thresholds::kFirstScreens characters,
    /// with the formats, pictures, lists and whole tables it uses; a table cut by that end is
    /// left out, with what follows it. A paragraph too long to wait for its end (in characters
    /// or in runs) is cut inside;
    /// its display breaks (RichTextBridge::kLongestLine) may then fall differently near the cut.
    static rtf::Document firstScreens(const rtf::Document& document);

    /// Builds the whole of `document` on a thread of its own, in a new document that takes
    /// the settings of `settingsFrom`, and shows it when complete. A fill under way is
    /// finished first. `prepare`, when given, is done on that thread too, to the complete
    /// document, once the model is let go. The model is given up: the fill frees its text
    /// and runs as it passes them, and no one else may read them.
    void start(std::shared_ptr<rtf::Document> document, const QTextDocument& settingsFrom,
               std::function<void(QTextDocument&)> prepare = {});
    /// True while the whole document is being built, and until the input held meanwhile has
    /// been delivered.
    bool running() const;
    /// Waits, under the busy pointer, for a fill under way, and shows its document.
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void completed();
    void showProgress();

    QWidget* m_editor;
    std::function<void(QTextDocument*)> m_show;
    InputHold* m_hold;
    QThread* m_thread = nullptr;
    /// Set by the thread as the last thing it does: whoever reads it sees the document complete.
    std::atomic<QTextDocument*> m_built{nullptr};
    std::atomic<std::size_t> m_done{0};
    std::atomic<bool> m_abandoned{false}; ///< the editor is going away

    std::size_t m_total = 0;
    QTimer* m_progressTimer = nullptr;
    BusyIndicator m_busy;
    bool m_finishing = false;
};
