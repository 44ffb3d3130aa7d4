#include "bridge/RichTextParts.h"

#include <QObject>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>

namespace RichTextBridge::parts {

namespace {

constexpr const char* kHolderName = "zns-document-parts";

class Holder final : public QObject {
public:
    explicit Holder(QTextDocument& document)
        : QObject(&document)
    {
        setObjectName(kHolderName);
    }
    rtf::DocumentParts parts;
};

Holder* holderOf(const QTextDocument& document)
{
    return dynamic_cast<Holder*>(document.findChild<QObject*>(kHolderName, Qt::FindDirectChildrenOnly));
}

} // namespace

std::vector<Mark> marksOf(const rtf::Document& document)
{
    std::vector<Mark> marks;
    const std::vector<rtf::Note>& notes = document.parts.notes;
    for (std::size_t index = 0; index < notes.size(); ++index) {
        const rtf::Note& note = notes[index];
        const int value = static_cast<int>(index) + 1;
        if (note.length > 0)
            marks.push_back(Mark{note.position, note.position + note.length, value});
        else if (note.position > 0)
            // A note after a mark of text rides on the character before it.
            marks.push_back(Mark{note.position - 1, note.position, -value});
    }
    // The model's notes are in order and their marks apart; a mark of text may touch the next.
    std::vector<Mark> apart;
    for (const Mark& mark : marks)
        if (apart.empty() || apart.back().end <= mark.start)
            apart.push_back(mark);
    return apart;
}

void keep(QTextDocument& target, const rtf::DocumentParts& parts)
{
    Holder* holder = holderOf(target);
    if (holder == nullptr) {
        if (parts.empty())
            return;
        holder = new Holder(target);
    }
    holder->parts = parts;
}

rtf::DocumentParts kept(const QTextDocument& source, const std::vector<Mark>& marks)
{
    const Holder* holder = holderOf(source);
    if (holder == nullptr)
        return {};
    rtf::DocumentParts result = holder->parts;
    const std::vector<rtf::Note>& notes = holder->parts.notes;
    result.notes.clear();
    std::vector<bool> placed(notes.size(), false);
    for (std::size_t index = 0; index < marks.size(); ++index) {
        Mark mark = marks[index];
        // A mark split in fragments is one stretch.
        while (index + 1 < marks.size() && marks[index + 1].value == mark.value && marks[index + 1].start == mark.end)
            mark.end = marks[++index].end;
        const auto note = static_cast<std::size_t>(std::abs(mark.value) - 1);
        if (note >= notes.size() || placed[note])
            continue; // a copy of a mark pasted elsewhere is text
        placed[note] = true;
        rtf::Note moved = notes[note];
        if (mark.value > 0) {
            // Typing right after a mark takes its format: the mark is what it was, at most.
            moved.position = mark.start;
            moved.length = std::min(mark.end - mark.start, std::max<std::size_t>(moved.length, 1));
        } else {
            moved.position = mark.start + 1;
            moved.length = 0;
        }
        if (!result.notes.empty() && result.notes.back().position + result.notes.back().length > moved.position)
            continue;
        result.notes.push_back(std::move(moved));
    }
    return result;
}

} // namespace RichTextBridge::parts
