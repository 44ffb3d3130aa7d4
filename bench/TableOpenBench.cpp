// Documents made mostly of tables, opened until shown: read, put into Qt's document as
// QTextTables, laid out and painted. Beside each, the same words as plain paragraphs (one per
// cell) opened the same way in the same run, so the ratio is what the tables cost.
//
//   bench_table_open            a 10 MB document of many small tables, one table of 100,000 cells,
//                               and the cost per cell of putting one table into Qt's document at
//                               100,000 cells beside 10,000 cells (1.0: the cost grows with the cells)
//   bench_table_open MB         the document of many small tables at that size
//   bench_table_open - CELLS    one table of that many cells
//   bench_table_open fill CELLS one table of that many cells and of a tenth of them put into Qt's document

#include "bridge/RichTextBridge.h"
#include "Rtf.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"};

// Rows of four bordered cells; `rowsPerTable` rows make a table, and a paragraph separates tables.
// With `tables` false, the same words as one paragraph per cell.
std::string document(std::size_t bytes, std::size_t rowsPerTable, bool tables, std::size_t maxRows)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\n";
    rtf.reserve(bytes + 4096);
    const std::string border = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
    std::string definition = "\\trowd\\trgaph108";
    for (int cell = 1; cell <= 4; ++cell)
        definition += border + "\\cellx" + std::to_string(cell * 2000);
    std::size_t word = 0;
    std::size_t row = 0;
    while (rtf.size() < bytes && row < maxRows) {
        if (tables)
            rtf += definition + "\n";
        for (int cell = 0; cell < 4; ++cell) {
            rtf += tables ? "\\pard\\intbl " : "\\pard ";
            for (int count = 0; count < 3; ++count) {
                rtf += kWords[word++ % std::size(kWords)];
                rtf += ' ';
            }
            rtf += tables ? "\\cell\n" : "\\par\n";
        }
        if (tables)
            rtf += "\\row\n";
        if (++row % rowsPerTable == 0)
            rtf += "\\pard Between\\par\n";
    }
    return rtf + "}";
}

double open(const std::string& rtf, std::size_t* cells)
{
    const auto start = std::chrono::steady_clock::now();
    QTextEdit edit;
    edit.resize(800, 600);
    const auto since = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    const std::optional<rtf::Document> model = rtf::readRtf(rtf);
    const double read = since();
    RichTextBridge::fillDocument(*edit.document(), *model);
    const double filled = since();
    edit.show();
    QApplication::processEvents();
    const double laidOut = since();
    (void)edit.grab();
    const double seconds = since();
    // Then what Ctrl+End costs the first time: the layout down to the end, and its paint.
    edit.moveCursor(QTextCursor::End);
    edit.ensureCursorVisible();
    (void)edit.grab();
    const double atEnd = since();
    std::fprintf(stderr, "  read %.3f s, into Qt's document %.3f s, laid out %.3f s, painted %.3f s, then at the end %.3f s\n",
                 read, filled - read, laidOut - filled, seconds - laidOut, atEnd - seconds);
    if (cells != nullptr) {
        *cells = 0;
        for (const rtf::Table& table : model->tables)
            for (const rtf::TableRow& row : table.rows)
                *cells += row.cells.size();
    }
    return seconds;
}

void compare(const char* what, std::size_t bytes, std::size_t rowsPerTable, std::size_t maxRows = SIZE_MAX)
{
    const std::string withTables = document(bytes, rowsPerTable, true, maxRows);
    const std::string baseline = document(bytes, rowsPerTable, false, maxRows);
    std::size_t cells = 0;
    const double tables = open(withTables, &cells);
    const double plain = open(baseline, nullptr);
    std::printf("%-34s %6.1f MB %8zu cells  %7.3f s   paragraphs %7.3f s   ratio %.2f\n", what,
                double(withTables.size()) / (1024 * 1024), cells, tables, plain, tables / plain);
}

// Seconds to put the document into a Qt document of its own (not laid out), best of three.
double fillSeconds(const std::string& rtf)
{
    const std::optional<rtf::Document> model = rtf::readRtf(rtf);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        QTextDocument document;
        const auto start = std::chrono::steady_clock::now();
        RichTextBridge::fillDocument(document, *model);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void compareFill(std::size_t cells)
{
    const double large = fillSeconds(document(SIZE_MAX, cells / 4, true, cells / 4));
    const double small = fillSeconds(document(SIZE_MAX, cells / 40, true, cells / 40));
    std::printf("%-34s %8zu cells  %7.3f s   %zu cells %7.3f s   ratio per cell %.2f\n", "one table into Qt's document", cells,
                large, cells / 10, small, (large / double(cells)) / (small / double(cells / 10)));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc > 2 && std::string(argv[1]) == "fill") {
        compareFill(std::size_t(std::atol(argv[2])));
        return 0;
    }
    if (argc > 2) {
        const std::size_t cells = std::size_t(std::atol(argv[2]));
        compare("one table", SIZE_MAX, cells / 4, cells / 4);
        return 0;
    }
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 10.0;
    compare("tables of 20 rows", std::size_t(megabytes * 1024 * 1024), 20);
    if (argc <= 1) {
        compare("one table of 100,000 cells", SIZE_MAX, 100'000 / 4, 100'000 / 4);
        compareFill(100'000);
    }
    return 0;
}
