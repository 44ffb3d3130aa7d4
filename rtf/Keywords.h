#pragma once

// The control words the reader acts on. Words not listed are ignored, except after \*,
// where an unknown word makes the reader skip the rest of its group.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rtf {

// X(name, Keyword): the word as written after the backslash, and what it means to the reader.
#define ZNS_RTF_KEYWORDS(X) \
    X(rtf, Rtf) X(ansi, Ansi) X(mac, Mac) X(pc, Pc) X(pca, Pca) X(ansicpg, AnsiCodePage) X(deff, DefaultFont) \
    X(uc, UnicodeSkip) X(u, Unicode) X(bin, Binary) \
    X(fonttbl, FontTable) X(colortbl, ColorTable) X(field, Field) X(fldinst, FieldInstruction) \
    X(fldrslt, FieldResult) X(pict, Picture) X(shppict, ShapePicture) \
    X(f, Font) X(fcharset, FontCharset) X(fprq, FontPitch) X(fnil, FontNil) X(froman, FontRoman) \
    X(fswiss, FontSwiss) X(fmodern, FontModern) X(fscript, FontScript) X(fdecor, FontDecor) X(ftech, FontTech) \
    X(fbidi, FontBidi) X(red, Red) X(green, Green) X(blue, Blue) \
    X(plain, Plain) X(b, Bold) X(i, Italic) X(ul, Underline) X(uld, Underline) X(uldb, Underline) \
    X(uldash, Underline) X(uldashd, Underline) X(uldashdd, Underline) X(ulth, Underline) X(ulw, Underline) \
    X(ulwave, Underline) X(ulhwave, Underline) X(ululdbwave, Underline) X(ulthd, Underline) \
    X(ulthdash, Underline) X(ulldash, Underline) X(ulthldash, Underline) X(ulthdashd, Underline) \
    X(ulthdashdd, Underline) X(ulnone, UnderlineNone) X(strike, Strike) X(striked, Strike) \
    X(super, Superscript) X(sub, Subscript) X(nosupersub, NoSuperSub) X(up, Raise) X(dn, Lower) \
    X(fs, FontSize) X(cf, ColorIndex) X(loch, LowAnsiFonts) X(hich, HighAnsiFonts) X(dbch, DoubleByteFonts) \
    X(ltrch, DirectionFonts) X(rtlch, DirectionFonts) \
    X(af, AssociatedFont) X(stylesheet, StyleSheet) X(s, ParagraphStyle) X(cs, CharacterStyle) \
    X(ds, SectionStyle) X(ts, TableStyle) X(sbasedon, BasedOn) X(upr, UnicodePair) X(ud, UnicodeHalf) \
    X(chftn, NoteMark) X(footnote, Footnote) X(ftnalt, Endnote) X(ftnstart, FootnoteStart) \
    X(aftnstart, EndnoteStart) X(ftnnar, FootnoteArabic) X(sftnnar, FootnoteArabic) \
    X(ftnnalc, FootnoteLowerLetter) X(sftnnalc, FootnoteLowerLetter) X(ftnnauc, FootnoteUpperLetter) \
    X(sftnnauc, FootnoteUpperLetter) X(ftnnrlc, FootnoteLowerRoman) X(sftnnrlc, FootnoteLowerRoman) \
    X(ftnnruc, FootnoteUpperRoman) X(sftnnruc, FootnoteUpperRoman) X(ftnnchi, FootnoteSymbols) \
    X(sftnnchi, FootnoteSymbols) X(aftnnar, EndnoteArabic) X(saftnnar, EndnoteArabic) \
    X(aftnnalc, EndnoteLowerLetter) X(saftnnalc, EndnoteLowerLetter) X(aftnnauc, EndnoteUpperLetter) \
    X(saftnnauc, EndnoteUpperLetter) X(aftnnrlc, EndnoteLowerRoman) X(saftnnrlc, EndnoteLowerRoman) \
    X(aftnnruc, EndnoteUpperRoman) X(saftnnruc, EndnoteUpperRoman) X(aftnnchi, EndnoteSymbols) \
    X(saftnnchi, EndnoteSymbols) X(nesttableprops, NestedTableProperties) X(nonesttables, Ignorable) \
    X(pard, ParagraphDefaults) X(ql, AlignLeft) X(qc, AlignCenter) X(qr, AlignRight) X(qj, AlignJustify) \
    X(qd, AlignJustify) X(li, LeftIndent) X(lin, LeftIndent) X(ri, RightIndent) X(rin, RightIndent) \
    X(fi, FirstLineIndent) X(sb, SpaceBefore) X(sa, SpaceAfter) X(tx, TabPosition) X(tb, BarTab) \
    X(tqc, TabCenter) X(tqr, TabRight) X(tqdec, TabDecimal) X(pagebb, PageBreakBefore) \
    X(par, Paragraph) X(sect, Paragraph) X(line, Line) X(page, Page) X(tab, Tab) X(cell, Cell) \
    X(nestcell, Cell) X(row, Row) X(nestrow, Row) \
    X(emdash, EmDash) X(endash, EnDash) X(emspace, EmSpace) X(enspace, EnSpace) X(qmspace, QuarterEmSpace) \
    X(bullet, Bullet) X(lquote, LeftQuote) X(rquote, RightQuote) X(ldblquote, LeftDoubleQuote) \
    X(rdblquote, RightDoubleQuote) X(zwj, ZeroWidthJoiner) X(zwnj, ZeroWidthNonJoiner) \
    X(ltrmark, LeftToRightMark) X(rtlmark, RightToLeftMark) \
    X(pngblip, PngBlip) X(jpegblip, JpegBlip) X(emfblip, OtherBlip) X(wmetafile, OtherBlip) \
    X(dibitmap, OtherBlip) X(wbitmap, OtherBlip) X(macpict, OtherBlip) X(pmmetafile, OtherBlip) \
    X(picw, PictureWidth) X(pich, PictureHeight) X(picwgoal, PictureWidthGoal) X(pichgoal, PictureHeightGoal) \
    X(picscalex, PictureScaleX) X(picscaley, PictureScaleY) \
    X(info, Ignorable) X(listtable, ListTable) X(listoverridetable, ListOverrideTable) \
    X(listtext, ListText) X(pntext, ListText) X(ls, ListOverride) X(ilvl, ListLevelNumber) \
    X(themedata, Ignorable) X(colorschememapping, Ignorable) X(datastore, Ignorable) X(latentstyles, Ignorable) \
    X(rsidtbl, Ignorable) X(generator, Ignorable) X(nonshppict, Ignorable) X(header, Ignorable) \
    X(headerl, Ignorable) X(headerr, Ignorable) X(headerf, Ignorable) X(footer, Ignorable) X(footerl, Ignorable) \
    X(footerr, Ignorable) X(footerf, Ignorable) X(annotation, Ignorable) \
    X(object, Ignorable) X(objdata, Ignorable) X(objclass, Ignorable) X(xmlnstbl, Ignorable) \
    X(mmathPr, Ignorable) X(filetbl, Ignorable) X(revtbl, Ignorable) X(pgdsctbl, Ignorable) X(falt, Ignorable) \
    X(panose, Ignorable) X(fname, Ignorable) X(userprops, Ignorable) X(docvar, Ignorable) \
    X(template, Ignorable) X(bkmkstart, Ignorable) X(bkmkend, Ignorable) X(xe, Ignorable) X(tc, Ignorable) \
    X(atnid, Ignorable) X(atnauthor, Ignorable) X(atrfstart, Ignorable) X(atrfend, Ignorable) X(pn, ParagraphNumbering) \
    X(wgrffmtfilter, Ignorable) X(fchars, Ignorable) X(lchars, Ignorable) X(pgptbl, Ignorable) \
    X(ftnsep, Ignorable) X(ftnsepc, Ignorable) X(ftncn, Ignorable) X(aftnsep, Ignorable) \
    X(aftnsepc, Ignorable) X(aftncn, Ignorable) X(blipuid, Ignorable) X(shpinst, Ignorable) \
    X(protusertbl, Ignorable) X(passwordhash, Ignorable)

enum class Keyword : std::uint8_t {
    Unknown,
    Rtf, Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, UnicodeSkip, Unicode, Binary, FontTable,
    ColorTable, Field, FieldInstruction, FieldResult, Picture, ShapePicture, Font, FontCharset, FontPitch, FontNil,
    FontRoman, FontSwiss, FontModern, FontScript, FontDecor, FontTech, FontBidi, Red, Green, Blue, Plain, Bold,
    Italic, Underline, UnderlineNone, Strike, Superscript, Subscript, NoSuperSub, Raise, Lower, FontSize, ColorIndex,
    LowAnsiFonts, HighAnsiFonts, DoubleByteFonts, DirectionFonts, AssociatedFont, StyleSheet, ParagraphStyle, CharacterStyle,
    SectionStyle, TableStyle, BasedOn, UnicodePair, UnicodeHalf, NoteMark, Footnote, Endnote, FootnoteStart,
    EndnoteStart, FootnoteArabic, FootnoteLowerLetter, FootnoteUpperLetter, FootnoteLowerRoman, FootnoteUpperRoman,
    FootnoteSymbols, EndnoteArabic, EndnoteLowerLetter, EndnoteUpperLetter, EndnoteLowerRoman, EndnoteUpperRoman,
    EndnoteSymbols, NestedTableProperties,
    ParagraphDefaults, AlignLeft, AlignCenter, AlignRight, AlignJustify, LeftIndent, RightIndent, FirstLineIndent,
    SpaceBefore, SpaceAfter, TabPosition, BarTab, TabCenter, TabRight, TabDecimal, PageBreakBefore, Paragraph, Line,
    Page, Tab, Cell, Row, EmDash, EnDash, EmSpace, EnSpace, QuarterEmSpace, Bullet, LeftQuote, RightQuote,
    LeftDoubleQuote, RightDoubleQuote, ZeroWidthJoiner, ZeroWidthNonJoiner, LeftToRightMark, RightToLeftMark,
    PngBlip, JpegBlip, OtherBlip, PictureWidth, PictureHeight, PictureWidthGoal, PictureHeightGoal, PictureScaleX,
    PictureScaleY, Ignorable, ListTable, ListOverrideTable, ListText, ListOverride, ListLevelNumber, ParagraphNumbering,
};

/// The keyword that `word` (letters only) names, or Keyword::Unknown.
Keyword findKeyword(std::string_view word);

/// Every word the reader knows, as written after the backslash.
std::vector<std::string_view> keywordNames();

/// Words up to this many letters have a lookup of their own: nearly every word of a real file.
inline constexpr std::size_t kShortWordLength = 8;

// A perfect hash over the keywords of up to 8 letters, each packed into an integer with its
// first letter in the lowest byte: one multiplication and one comparison find a word, with no
// loop, since the reader looks up a word every few bytes of a densely formatted file.
struct ShortKeywordTable {
    static constexpr int kBits = 12;
    std::uint64_t multiplier = 0;
    std::array<std::uint64_t, std::size_t{1} << kBits> words{};
    std::array<Keyword, std::size_t{1} << kBits> keywords{};
};
extern const ShortKeywordTable kShortKeywords;

/// The keyword that `packed` names: the letters of a word of 1 to 8 letters, first in the lowest byte.
inline Keyword findShortKeyword(std::uint64_t packed)
{
    const std::size_t slot = (packed * kShortKeywords.multiplier) >> (64 - ShortKeywordTable::kBits);
    return kShortKeywords.words[slot] == packed ? kShortKeywords.keywords[slot] : Keyword::Unknown;
}

} // namespace rtf
