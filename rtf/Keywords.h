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
    X(plain, Plain) X(b, Bold) X(i, Italic) X(ul, Underline) \
    X(ulnone, UnderlineNone) X(strike, Strike) X(striked, Strike) \
    X(super, Superscript) X(sub, Subscript) X(nosupersub, NoSuperSub) X(up, Raise) X(dn, Lower) \
    X(fs, FontSize) X(cf, ColorIndex) X(loch, LowAnsiFonts) X(hich, HighAnsiFonts) X(dbch, DoubleByteFonts) \
    X(ltrch, LeftToRightRun) X(rtlch, RightToLeftRun) \
    X(afs, FontSize) X(ab, Bold) X(ai, Italic) \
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
    X(nestcell, NestedCell) X(row, Row) X(nestrow, NestedRow) \
    X(emdash, EmDash) X(endash, EnDash) X(emspace, EmSpace) X(enspace, EnSpace) X(qmspace, QuarterEmSpace) \
    X(bullet, Bullet) X(lquote, LeftQuote) X(rquote, RightQuote) X(ldblquote, LeftDoubleQuote) \
    X(rdblquote, RightDoubleQuote) X(zwj, ZeroWidthJoiner) X(zwnj, ZeroWidthNonJoiner) \
    X(ltrmark, LeftToRightMark) X(rtlmark, RightToLeftMark) \
    X(pngblip, PngBlip) X(jpegblip, JpegBlip) \
    X(picw, PictureWidth) X(pich, PictureHeight) X(picwgoal, PictureWidthGoal) X(pichgoal, PictureHeightGoal) \
    X(picscalex, PictureScaleX) X(picscaley, PictureScaleY) \
    X(listtable, ListTable) X(listoverridetable, ListOverrideTable) \
    X(listtext, ListText) X(pntext, ListText) X(ls, ListOverride) X(ilvl, ListLevelNumber) \
    X(themedata, Ignorable) X(colorschememapping, Ignorable) X(datastore, Ignorable) X(latentstyles, Ignorable) \
    X(rsidtbl, Ignorable) X(generator, Ignorable) \
    X(annotation, Ignorable) \
    X(objdata, Ignorable) X(objclass, Ignorable) X(xmlnstbl, Ignorable) \
    X(mmathPr, Ignorable) X(filetbl, Ignorable) X(revtbl, Ignorable) X(pgdsctbl, Ignorable) X(falt, Ignorable) \
    X(panose, Ignorable) X(fname, Ignorable) X(userprops, Ignorable) X(docvar, Ignorable) \
    X(template, Ignorable) X(bkmkstart, Ignorable) X(bkmkend, Ignorable) X(xe, Ignorable) X(tc, Ignorable) \
    X(atnid, Ignorable) X(atnauthor, Ignorable) X(atrfstart, Ignorable) X(atrfend, Ignorable) X(pn, ParagraphNumbering) \
    X(wgrffmtfilter, Ignorable) X(fchars, Ignorable) X(lchars, Ignorable) X(pgptbl, Ignorable) \
    X(ftnsep, Ignorable) X(ftnsepc, Ignorable) X(ftncn, Ignorable) X(aftnsep, Ignorable) \
    X(aftnsepc, Ignorable) X(aftncn, Ignorable) X(blipuid, Ignorable) X(shpinst, Ignorable) \
    X(protusertbl, Ignorable) X(passwordhash, Ignorable) \
    ZNS_RTF_TABLE_KEYWORDS(X) \
    ZNS_RTF_LOOK_KEYWORDS(X) \
    ZNS_RTF_PARTS_KEYWORDS(X) \
    ZNS_RTF_PICTURE_KEYWORDS(X) \
    ZNS_RTF_STRAY_KEYWORDS(X) \
    ZNS_RTF_LIST_KEYWORDS(X)

// The underline's own colour; and the name of a list, a group that some programs leave in the
// text outside any \listtable: skipped whole.
#define ZNS_RTF_STRAY_KEYWORDS(X) \
    X(ulc, UnderlineColor) X(listname, Ignorable) X(contextualspace, ContextualSpace)

// The words of the list table (\list and its levels), of the list overrides, and of the \pn
// numbering of Word 6. Outside their destinations they mean nothing, but for the groups of the
// list table that some programs leave in the text, which are skipped whole.
#define ZNS_RTF_LIST_KEYWORDS(X) \
    X(list, List) X(listlevel, ListLevel) X(listoverride, ListOverrideEntry) X(listid, ListId) \
    X(lfolevel, OverrideLevel) X(listoverridestartat, OverrideStart) X(levelnfc, LevelFormat) \
    X(levelnfcn, LevelFormat) X(levelstartat, LevelStart) X(leveltext, LevelText) X(levelmarker, LevelMarker) \
    X(pntxtb, NumberingBefore) X(pntxta, NumberingAfter) X(pnlvlbody, NumberingBody) X(pnlvlblt, NumberingBullet) \
    X(pnlvlcont, NumberingContinue) X(pnlvl, NumberingLevel) X(pndec, NumberingDecimal) X(pnord, NumberingDecimal) \
    X(pncard, NumberingDecimal) X(pnordt, NumberingDecimal) X(pncardt, NumberingDecimal) \
    X(pnucltr, NumberingUpperLetter) X(pnlcltr, NumberingLowerLetter) X(pnucrm, NumberingUpperRoman) \
    X(pnlcrm, NumberingLowerRoman) X(pnstart, NumberingStart) X(pnf, NumberingFont)

// The rarer looks of characters and paragraphs: underline kinds, backgrounds, capitals, spacing,
// hidden text, line spacing, and the default tab stops.
#define ZNS_RTF_LOOK_KEYWORDS(X) \
    X(ulw, UnderlineWords) X(uldb, UnderlineDouble) X(uld, UnderlineDotted) X(uldash, UnderlineDash) \
    X(uldashd, UnderlineDashDot) X(uldashdd, UnderlineDashDotDot) X(ulldash, UnderlineLongDash) \
    X(ulth, UnderlineThick) X(ulthd, UnderlineThickDotted) X(ulthdash, UnderlineThickDash) \
    X(ulthdashd, UnderlineThickDashDot) X(ulthdashdd, UnderlineThickDashDotDot) X(ulthldash, UnderlineThickLongDash) \
    X(ulwave, UnderlineWave) X(ulhwave, UnderlineHeavyWave) X(ululdbwave, UnderlineDoubleWave) \
    X(highlight, Highlight) X(chcbpat, CharacterShading) X(cb, CharacterShading) X(v, Hidden) X(caps, AllCapitals) \
    X(scaps, SmallCapitals) X(expnd, Expand) X(expndtw, ExpandTwips) \
    X(sl, LineSpacing) X(slmult, LineMultiple) X(cbpat, ParagraphBackground) X(cfpat, ParagraphPattern) \
    X(shading, ParagraphShading) X(deftab, DefaultTab)

// The words of pictures beyond PNG and JPEG: the other formats, cropping, and the plain form of a
// picture that Word writes after its \shppict form.
#define ZNS_RTF_PICTURE_KEYWORDS(X) \
    X(emfblip, EmfBlip) X(wmetafile, WmfBlip) X(dibitmap, DibBlip) X(wbitmap, BitmapBlip) X(macpict, MacPictBlip) \
    X(pmmetafile, Os2MetafileBlip) X(piccropl, PictureCropLeft) X(piccropr, PictureCropRight) \
    X(piccropt, PictureCropTop) X(piccropb, PictureCropBottom) X(nonshppict, NonShapePicture) \
    X(object, EmbeddedObject)

// The words of tables: rows, cells, their borders and shading. Word writes a cell's left padding as
// \clpadt and its top padding as \clpadl, and other programs follow it.
#define ZNS_RTF_TABLE_KEYWORDS(X) \
    X(trowd, RowDefaults) X(cellx, CellRight) X(intbl, InTable) X(itap, TableLevel) X(trql, RowAlignLeft) \
    X(trqc, RowAlignCenter) X(trqr, RowAlignRight) X(trleft, RowLeft) X(trgaph, RowGap) X(trrh, RowHeight) \
    X(trhdr, RowHeader) X(trpaddl, RowPadLeft) X(trpaddt, RowPadTop) X(trpaddb, RowPadBottom) X(trpaddr, RowPadRight) \
    X(clbrdrt, CellBorderTop) X(clbrdrl, CellBorderLeft) X(clbrdrb, CellBorderBottom) X(clbrdrr, CellBorderRight) \
    X(trbrdrt, RowBorderTop) X(trbrdrl, RowBorderLeft) X(trbrdrb, RowBorderBottom) X(trbrdrr, RowBorderRight) \
    X(trbrdrh, RowBorderInnerH) X(trbrdrv, RowBorderInnerV) \
    X(brdrnone, BorderNone) X(brdrnil, BorderNone) X(brdrtbl, BorderNone) X(brdrs, BorderSingle) \
    X(brdrhair, BorderSingle) X(brdrsh, BorderShadow) X(brdrth, BorderThick) X(brdrdb, BorderDouble) \
    X(brdrtriple, BorderDouble) X(brdrdot, BorderDotted) X(brdrdash, BorderDashed) X(brdrdashsm, BorderDashed) \
    X(brdrdashd, BorderDashed) X(brdrw, BorderWidth) X(brdrcf, BorderColor) \
    X(brdrt, ParagraphBorder) X(brdrb, ParagraphBorder) X(brdrl, ParagraphBorder) X(brdrr, ParagraphBorder) \
    X(box, ParagraphBorder) X(brdrbtw, ParagraphBorder) X(brdrbar, ParagraphBorder) \
    X(clcbpat, CellBackground) X(clcfpat, CellPattern) X(clshdng, CellShading) X(clpadl, CellPadTop) \
    X(clpadt, CellPadLeft) X(clpadb, CellPadBottom) X(clpadr, CellPadRight) X(clvertalt, CellAlignTop) \
    X(clvertalc, CellAlignCenter) X(clvertalb, CellAlignBottom) X(clmgf, CellMergeFirst) X(clmrg, CellMerge) \
    X(clvmgf, CellVerticalMergeFirst) X(clvmrg, CellVerticalMerge)

// The words of what a file holds besides its text: the page, the document information, headers
// and footers (a keyword for each kind, which the model keeps), in a section's words and the document's.
#define ZNS_RTF_PARTS_KEYWORDS(X) \
    X(info, Info) X(header, Header) X(headerl, HeaderLeft) X(headerr, HeaderRight) \
    X(headerf, HeaderFirst) X(footer, Footer) X(footerl, FooterLeft) X(footerr, FooterRight) \
    X(footerf, FooterFirst) X(paperw, PaperWidth) X(paperh, PaperHeight) X(margl, MarginLeft) \
    X(margr, MarginRight) X(margt, MarginTop) X(margb, MarginBottom) X(gutter, Gutter) X(landscape, Landscape) \
    X(pgwsxn, SectionPaperWidth) X(pghsxn, SectionPaperHeight) X(marglsxn, SectionMarginLeft) \
    X(margrsxn, SectionMarginRight) X(margtsxn, SectionMarginTop) X(margbsxn, SectionMarginBottom) \
    X(guttersxn, SectionGutter) X(lndscpsxn, SectionLandscape)

enum class Keyword : std::uint16_t {
    Unknown,
    Rtf, Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, UnicodeSkip, Unicode, Binary, FontTable,
    ColorTable, Field, FieldInstruction, FieldResult, Picture, ShapePicture, Font, FontCharset, FontPitch, FontNil,
    FontRoman, FontSwiss, FontModern, FontScript, FontDecor, FontTech, FontBidi, Red, Green, Blue, Plain, Bold,
    Italic, Underline, UnderlineNone, Strike, Superscript, Subscript, NoSuperSub, Raise, Lower, FontSize, ColorIndex,
    LowAnsiFonts, HighAnsiFonts, DoubleByteFonts, LeftToRightRun, RightToLeftRun, AssociatedFont, StyleSheet, ParagraphStyle, CharacterStyle,
    SectionStyle, TableStyle, BasedOn, UnicodePair, UnicodeHalf, NoteMark, Footnote, Endnote, FootnoteStart,
    EndnoteStart, FootnoteArabic, FootnoteLowerLetter, FootnoteUpperLetter, FootnoteLowerRoman, FootnoteUpperRoman,
    FootnoteSymbols, EndnoteArabic, EndnoteLowerLetter, EndnoteUpperLetter, EndnoteLowerRoman, EndnoteUpperRoman,
    EndnoteSymbols, NestedTableProperties,
    ParagraphDefaults, AlignLeft, AlignCenter, AlignRight, AlignJustify, LeftIndent, RightIndent, FirstLineIndent,
    SpaceBefore, SpaceAfter, TabPosition, BarTab, TabCenter, TabRight, TabDecimal, PageBreakBefore, Paragraph, Line,
    Page, Tab, Cell, Row, EmDash, EnDash, EmSpace, EnSpace, QuarterEmSpace, Bullet, LeftQuote, RightQuote,
    LeftDoubleQuote, RightDoubleQuote, ZeroWidthJoiner, ZeroWidthNonJoiner, LeftToRightMark, RightToLeftMark,
    PngBlip, JpegBlip, PictureWidth, PictureHeight, PictureWidthGoal, PictureHeightGoal, PictureScaleX,
    PictureScaleY, Ignorable, NestedCell, NestedRow, ListTable, ListOverrideTable, ListText, ListOverride,
    ListLevelNumber, ParagraphNumbering,
    // Tables
    RowDefaults, CellRight, InTable, TableLevel, RowAlignLeft, RowAlignCenter, RowAlignRight, RowLeft, RowGap,
    RowHeight, RowHeader, RowPadLeft, RowPadTop, RowPadBottom, RowPadRight, CellBorderTop, CellBorderLeft,
    CellBorderBottom, CellBorderRight, RowBorderTop, RowBorderLeft, RowBorderBottom, RowBorderRight, RowBorderInnerH,
    RowBorderInnerV, BorderNone, BorderSingle, BorderShadow, BorderThick, BorderDouble, BorderDotted, BorderDashed,
    BorderWidth, BorderColor, ParagraphBorder, CellBackground, CellPattern, CellShading, CellPadTop, CellPadLeft,
    CellPadBottom, CellPadRight, CellAlignTop, CellAlignCenter, CellAlignBottom, CellMergeFirst, CellMerge,
    CellVerticalMergeFirst, CellVerticalMerge,
    // Rarer looks
    UnderlineWords, UnderlineDouble, UnderlineDotted, UnderlineDash, UnderlineDashDot, UnderlineDashDotDot,
    UnderlineLongDash, UnderlineThick, UnderlineThickDotted, UnderlineThickDash, UnderlineThickDashDot,
    UnderlineThickDashDotDot, UnderlineThickLongDash, UnderlineWave, UnderlineHeavyWave, UnderlineDoubleWave,
    Highlight, CharacterShading, Hidden, AllCapitals, SmallCapitals, Expand, ExpandTwips, LineSpacing, LineMultiple,
    ParagraphBackground, ParagraphPattern, ParagraphShading, DefaultTab,
    // What a file holds besides its text
    Info, Header, HeaderLeft, HeaderRight, HeaderFirst, Footer, FooterLeft, FooterRight, FooterFirst, PaperWidth,
    PaperHeight, MarginLeft, MarginRight, MarginTop, MarginBottom, Gutter, Landscape,
    SectionPaperWidth, SectionPaperHeight, SectionMarginLeft, SectionMarginRight, SectionMarginTop,
    SectionMarginBottom, SectionGutter, SectionLandscape,
    // Pictures
    EmfBlip, WmfBlip, DibBlip, BitmapBlip, MacPictBlip, Os2MetafileBlip, PictureCropLeft, PictureCropRight,
    PictureCropTop, PictureCropBottom, NonShapePicture, EmbeddedObject,
    // The underline's colour
    UnderlineColor,
    // A paragraph's spacing dropped next to one of its own style
    ContextualSpace,
    // Lists
    List, ListLevel, ListOverrideEntry, ListId, OverrideLevel, OverrideStart, LevelFormat, LevelStart, LevelText,
    LevelMarker, NumberingBefore, NumberingAfter, NumberingBody, NumberingBullet, NumberingContinue, NumberingLevel,
    NumberingDecimal, NumberingUpperLetter, NumberingLowerLetter, NumberingUpperRoman, NumberingLowerRoman,
    NumberingStart, NumberingFont,
    // Keep last: the count of keywords follows from it.
    Last = NumberingFont,
};

/// The number of keywords: tables indexed by keyword have this many entries.
inline constexpr std::size_t kKeywordCount = static_cast<std::size_t>(Keyword::Last) + 1;

/// A word that starts a header or a footer: \header, \headerl ... \footerf.
constexpr bool isHeaderOrFooter(Keyword keyword) { return keyword >= Keyword::Header && keyword <= Keyword::FooterFirst; }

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
    static constexpr int kBits = 13;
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
