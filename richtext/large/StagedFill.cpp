#include "large/StagedFill.h"

#include "large/InputHold.h"
#include "large/Thresholds.h"
#include "bridge/RichTextBridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTextDocument>
#include <QTextOption>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdint>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kProgressEveryMs = 100;
constexpr int kMappedFrom = 128 * 1024; // glibc's own default

// A drag carries data that is gone once it is over, so it cannot be held like a key: a drag
// that comes in waits for the whole document.
bool drags(QEvent::Type type)
{
    return type == QEvent::DragEnter || type == QEvent::Drop;
}

// Thrown from the progress report of a fill no one waits for any more.
struct Abandoned {};

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

// Gives the pages of an array that the fill has passed back to the system as it goes, so that
// the model and Qt's document are not both whole in memory at the fill's end. Only whole pages
// inside the array go; they read as zeros afterwards, and the array is freed as usual.
class PassedPages {
public:
    PassedPages(const void* data, std::size_t bytes)
        : m_from(roundUp(reinterpret_cast<std::uintptr_t>(data)))
        , m_end(reinterpret_cast<std::uintptr_t>(data) + bytes)
    {
    }

    /// Everything before `passed` will not be read again.
    void release(const void* passed)
    {
        const std::uintptr_t to = roundDown(std::min(reinterpret_cast<std::uintptr_t>(passed), m_end));
        if (to < m_from + kAtLeast)
            return;
        ::madvise(reinterpret_cast<void*>(m_from), to - m_from, MADV_DONTNEED);
        m_from = to;
    }

private:
    static constexpr std::uintptr_t kAtLeast = std::uintptr_t(1) << 20;
    static std::uintptr_t page()
    {
        static const auto size = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        return size;
    }
    static std::uintptr_t roundDown(std::uintptr_t address) { return address & ~(page() - 1); }
    static std::uintptr_t roundUp(std::uintptr_t address) { return roundDown(address + page() - 1); }

    std::uintptr_t m_from;
    std::uintptr_t m_end;
};

using Thresholds::kFirstScreens;
using Thresholds::kFirstScreensRuns;

} // namespace

StagedFill::StagedFill(QWidget* editor, std::function<void(QTextDocument*)> show)
    : QObject(editor)
    , m_editor(editor)
    , m_show(std::move(show))
    , m_hold(new InputHold(this))
    , m_busy(*editor, QStringLiteral("Apertura… %p%"))
{
}

StagedFill::~StagedFill()
{
    if (!m_thread)
        return;
    // Nobody is left to show it: the fill stops at its next report.
    m_abandoned.store(true, std::memory_order_relaxed);
    m_thread->wait();
    delete m_built.load(std::memory_order_acquire);
    delete m_thread;
}

bool StagedFill::worthStaging(const rtf::Document& document)
{
    return document.text.size() >= Thresholds::kStagedFrom
        || document.charFormats.size() >= Thresholds::kStagedFromFormats;
}

rtf::Document StagedFill::firstScreens(const rtf::Document& document)
{
    const std::u16string& text = document.text;
    // Where the runs the first screens may hold end.
    const std::size_t runsEnd =
        document.runs.size() > kFirstScreensRuns ? document.runs[kFirstScreensRuns].start : text.size();
    // Where each paragraph before the cut ends; a paragraph too long to wait for is cut inside.
    std::vector<std::size_t> ends;
    std::size_t cut = text.size();
    for (std::size_t position = 0; position < text.size(); ++position) {
        if (text[position] == rtf::kParagraphEnd) {
            if (position >= kFirstScreens || position >= runsEnd) {
                cut = position;
                break;
            }
            ends.push_back(position);
        } else if ((position >= 4 * kFirstScreens || position >= runsEnd) && position > 0
                   && !isHighSurrogate(text[position - 1])) {
            cut = position;
            break;
        }
    }
    std::size_t paragraphs = ends.size() + 1;
    // A table goes in whole, with a paragraph after it, or not at all.
    for (bool cutAgain = true; cutAgain;) {
        cutAgain = false;
        for (const rtf::Table& table : document.tables) {
            const std::size_t first = table.firstParagraph();
            if (first >= paragraphs || table.endParagraph() < paragraphs)
                continue;
            paragraphs = std::max<std::size_t>(first, 1);
            cut = first == 0 ? 0 : ends[first - 1];
            cutAgain = first > 0;
            break;
        }
    }

    rtf::Document result;
    result.text.assign(text, 0, cut);
    result.charFormats = document.charFormats;
    result.paragraphFormats = document.paragraphFormats;
    result.lists = document.lists;
    result.defaultTab = document.defaultTab; // shown; the rest of the file's parts wait for the whole
    result.runs.clear();
    for (const rtf::FormatRun& run : document.runs) {
        if (run.start >= cut && !result.runs.empty())
            break;
        result.runs.push_back(run);
    }
    result.paragraphs.assign(document.paragraphs.begin(),
                             document.paragraphs.begin() + std::ptrdiff_t(std::min(paragraphs, document.paragraphs.size())));
    if (result.paragraphs.empty())
        result.paragraphs.push_back(0);
    const auto pictures = std::size_t(std::count(result.text.begin(), result.text.end(), rtf::kObject));
    result.pictures.assign(document.pictures.begin(),
                           document.pictures.begin() + std::ptrdiff_t(std::min(pictures, document.pictures.size())));
    for (const rtf::Table& table : document.tables)
        if (table.firstParagraph() < paragraphs && table.endParagraph() < paragraphs && !table.rows.empty())
            result.tables.push_back(table);
    return result;
}

void StagedFill::start(std::shared_ptr<rtf::Document> document, const QTextDocument& settingsFrom,
                       std::function<void(QTextDocument&)> prepare)
{
    finish();
    // Large blocks are mapped from the system each: Qt's growing text and fragment arrays then
    // grow in place and go back whole when freed, instead of leaving copies in the heap. glibc
    // would otherwise raise the threshold to the size of the file's bytes just freed.
    ::mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    ::mallopt(M_TRIM_THRESHOLD, kMappedFrom);
    m_total = std::max<std::size_t>(document->text.size(), 1);
    m_done.store(0, std::memory_order_relaxed);
    m_abandoned.store(false, std::memory_order_relaxed);
    m_built.store(nullptr, std::memory_order_relaxed);

    const QFont font = settingsFrom.defaultFont();
    const QTextOption option = settingsFrom.defaultTextOption();
    const qreal margin = settingsFrom.documentMargin();
    const qreal indentWidth = settingsFrom.indentWidth();
    const bool designMetrics = settingsFrom.useDesignMetrics();
    QThread* home = thread();
    m_thread = QThread::create([=, this, document = std::move(document)]() mutable {
        // Made here, so that what Qt hangs on it (lists, tables) is made here too; it goes
        // to the editor's thread once complete, and no one looks at it before.
        auto* made = new QTextDocument;
        made->setDefaultFont(font);
        made->setDefaultTextOption(option);
        made->setDocumentMargin(margin);
        made->setIndentWidth(indentWidth);
        made->setUseDesignMetrics(designMetrics);
        // The fill reads the text and its runs once, front to back: what it has passed goes.
        const std::u16string& text = document->text;
        const std::vector<rtf::FormatRun>& runs = document->runs;
        PassedPages passedText(text.data(), text.size() * sizeof(char16_t));
        PassedPages passedRuns(runs.data(), runs.size() * sizeof(rtf::FormatRun));
        try {
            RichTextBridge::fillDocument(*made, *document, [&, this](std::size_t done) {
                if (m_abandoned.load(std::memory_order_relaxed))
                    throw Abandoned();
                m_done.store(done, std::memory_order_relaxed);
                passedText.release(text.data() + std::min(done, text.size()));
                const auto next = std::partition_point(runs.begin(), runs.end(),
                                                       [done](const rtf::FormatRun& run) { return run.start < done; });
                // The run that `done` lies in may still be read: it is the one before `next`.
                passedRuns.release(runs.data() + std::max<std::ptrdiff_t>(next - runs.begin() - 1, 0));
            });
        } catch (const Abandoned&) {
            delete made;
            return;
        }
        // The model is let go as soon as it is no longer needed.
        document.reset();
        if (prepare)
            prepare(*made);
        made->moveToThread(home);
        m_built.store(made, std::memory_order_release);
    });
    connect(m_thread, &QThread::finished, this, &StagedFill::completed, Qt::QueuedConnection);
    QCoreApplication::instance()->installEventFilter(this);
    m_hold->hold();
    if (!m_progressTimer) {
        m_progressTimer = new QTimer(this);
        connect(m_progressTimer, &QTimer::timeout, this, &StagedFill::showProgress);
    }
    m_progressTimer->start(Thresholds::kProgressAfterMs);
    m_thread->start();
}

bool StagedFill::running() const
{
    return m_thread != nullptr || m_hold->holding();
}

void StagedFill::finish()
{
    if (!m_thread || m_finishing)
        return;
    m_finishing = true;
    m_busy.showPointer();
    m_thread->wait();
    m_busy.restorePointer();
    completed();
    m_finishing = false;
}

void StagedFill::completed()
{
    if (!m_thread || !m_thread->isFinished())
        return;
    // wait() orders what the thread wrote before what follows here.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    QCoreApplication::instance()->removeEventFilter(this);
    m_progressTimer->stop();
    m_busy.stop();
    QTextDocument* built = m_built.exchange(nullptr, std::memory_order_acquire);
    if (built)
        m_show(built);
    // The first screens' document and what the fill used besides the whole one are freed by
    // now: the memory they held goes back to the system, not only to this program's heap.
    ::malloc_trim(0);
    // What the user did meanwhile now finds the whole document, in the order it was done.
    m_hold->release();
}

void StagedFill::showProgress()
{
    if (!m_thread)
        return;
    if (!m_busy.showsProgress())
        m_progressTimer->setInterval(kProgressEveryMs);
    const std::size_t done = std::min(m_done.load(std::memory_order_relaxed), m_total);
    m_busy.showProgress(double(done) / double(m_total));
}

bool StagedFill::eventFilter(QObject* watched, QEvent* event)
{
    if (m_thread && drags(event->type()))
        finish();
    return QObject::eventFilter(watched, event);
}
