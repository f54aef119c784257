/*
 * Builds the list of GDI faces for a set of family names and serves the per-character face choice
 * and glyph outlines from them. The constructor keeps only the families that GDI maps to the
 * requested name, always ends with at least one face, and reads each face's ascent and descent.
 * One memory device context serves all faces. Select tracks which face is in it so repeated
 * lookups skip SelectObject, and m_lock serialises every use of the context together with both
 * caches. Outlines are read unhinted at kReferenceEm and parsed into path segments.
 */
#include "animplayer/render/FontCollection.h"

#include <cwctype>
#include <map>
#include <utility>

namespace animplayer {
namespace {

// A negative lfHeight asks GDI for an em height of kReferenceEm pixels rather than a cell height.
// OUT_TT_ONLY_PRECIS limits the mapper to TrueType faces, and a name longer than the face-name
// field is truncated.
win32::FontHandle CreateFace(const std::wstring& family, bool bold) {
  LOGFONTW font{};
  font.lfHeight = -static_cast<LONG>(kReferenceEm);
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  font.lfQuality = ANTIALIASED_QUALITY;
  wcsncpy_s(font.lfFaceName, LF_FACESIZE, family.c_str(), _TRUNCATE);
  return win32::FontHandle(CreateFontIndirectW(&font));
}

// Compares without regard to case and needs equal lengths: "arial" matches "Arial", but "Arial"
// does not match "Arial Black".
bool SameName(const wchar_t* a, const std::wstring& b) {
  size_t i = 0;
  for (; a[i] != 0 && i < b.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return a[i] == 0 && i == b.size();
}

// The integer part is signed and the fraction unsigned, so -1.5 is stored as value -2 with fract
// 32768 and comes out as -2 + 0.5.
float FixedToFloat(FIXED f) { return static_cast<float>(f.value) + static_cast<float>(f.fract) / 65536.0f; }

// The glyph's outline in GDI's native form: contours of lines and quadratic
// B-splines (TrueType) or cubic Béziers (CFF), y up.
std::vector<PathSegment> ParseNativeOutline(const std::vector<uint8_t>& buffer) {
  std::vector<PathSegment> out;
  // Negating y turns GDI's y-up outline into the y-down form that Glyph documents.
  auto point = [](const POINTFX& p) { return Point{FixedToFloat(p.x), -FixedToFloat(p.y)}; };
  size_t at = 0;
  while (at + sizeof(TTPOLYGONHEADER) <= buffer.size()) {
    const auto* header = reinterpret_cast<const TTPOLYGONHEADER*>(&buffer[at]);
    const size_t end = at + header->cb;
    // cb counts the whole contour including its header. A smaller or overrunning size stops
    // parsing and keeps the contours read so far.
    if (header->cb < sizeof(TTPOLYGONHEADER) || end > buffer.size()) break;
    Point current = point(header->pfxStart);
    out.push_back({PathSegment::Kind::Move, {current}});
    size_t c = at + sizeof(TTPOLYGONHEADER);
    while (c + sizeof(TTPOLYCURVE) - sizeof(POINTFX) <= end) {
      const auto* curve = reinterpret_cast<const TTPOLYCURVE*>(&buffer[c]);
      // TTPOLYCURVE already holds one point, so a record of cpfx points is cpfx minus one points
      // longer than the struct.
      const size_t size = sizeof(TTPOLYCURVE) + (curve->cpfx - 1) * sizeof(POINTFX);
      if (curve->cpfx == 0 || c + size > end) break;
      const POINTFX* pts = curve->apfx;
      if (curve->wType == TT_PRIM_LINE) {
        for (WORD i = 0; i < curve->cpfx; ++i) out.push_back({PathSegment::Kind::Line, {point(pts[i])}});
        current = point(pts[curve->cpfx - 1]);
      } else if (curve->wType == TT_PRIM_QSPLINE) {
        // Between two off-curve points lies an implied on-curve point at their middle.
        for (WORD i = 0; i + 1 < curve->cpfx; ++i) {
          const Point control = point(pts[i]);
          const Point next = point(pts[i + 1]);
          // Example with points A, B and C: the first quad has control A and ends at the midpoint
          // of A and B. The second has control B and ends at C, because the last point lies on the
          // curve.
          const Point end = i + 2 == curve->cpfx ? next : Point{(control.x + next.x) / 2, (control.y + next.y) / 2};
          out.push_back({PathSegment::Kind::Quad, {control, end}});
          current = end;
        }
      } else if (curve->wType == TT_PRIM_CSPLINE) {
        // Each cubic takes two control points and an end point.
        for (WORD i = 0; i + 2 < curve->cpfx; i += 3) {
          out.push_back({PathSegment::Kind::Cubic, {point(pts[i]), point(pts[i + 1]), point(pts[i + 2])}});
          current = point(pts[i + 2]);
        }
      }
      c += size;
    }
    // GDI contours are closed implicitly, so each one ends with Close.
    out.push_back({PathSegment::Kind::Close, {}});
    at = end;
  }
  return out;
}

}  // namespace

FontCollection::FontCollection(const std::vector<std::wstring>& families, bool bold)
    : m_dc(CreateCompatibleDC(nullptr)) {
  // Selecting the new face both lets its metrics be read and records it in m_selected.
  auto add = [this](win32::FontHandle font) {
    Face face;
    face.font = std::move(font);
    m_faces.push_back(std::move(face));
    Select(m_faces.size() - 1);
    TEXTMETRICW tm{};
    GetTextMetricsW(m_dc.Get(), &tm);
    m_faces.back().metrics = {static_cast<float>(tm.tmAscent), static_cast<float>(tm.tmDescent)};
  };
  for (const std::wstring& family : families) {
    win32::FontHandle font = CreateFace(family, bold);
    if (!font || !m_dc) continue;
    // The font mapper substitutes a missing face silently; only the face we asked
    // for counts.
    const HGDIOBJ previous = SelectObject(m_dc.Get(), font.Get());
    wchar_t actual[LF_FACESIZE] = {};
    GetTextFaceW(m_dc.Get(), LF_FACESIZE, actual);
    // The previous object is restored so that the context keeps holding the face m_selected names,
    // which Select relies on to skip redundant selections.
    SelectObject(m_dc.Get(), previous);
    if (SameName(actual, family)) add(std::move(font));
  }
  // When no family was accepted, a face with no name is added so that index 0, the FaceFor
  // fallback, is always valid.
  if (m_faces.empty()) add(CreateFace(L"", bold));
}

// The map and its mutex live for the whole process, and entries are never removed. The constructor
// runs under the lock, so concurrent first uses of the same key make one collection.
std::shared_ptr<FontCollection> FontCollection::Shared(const std::vector<std::wstring>& families, bool bold) {
  static std::mutex lock;
  static std::map<std::pair<std::vector<std::wstring>, bool>, std::shared_ptr<FontCollection>> collections;
  const std::lock_guard<std::mutex> guard(lock);
  std::shared_ptr<FontCollection>& fonts = collections[{families, bold}];
  if (!fonts) fonts = std::make_shared<FontCollection>(families, bold);
  return fonts;
}

void FontCollection::Select(size_t face) {
  if (m_selected == face) return;
  SelectObject(m_dc.Get(), m_faces[face].font.Get());
  m_selected = face;
}

// With GGI_MARK_NONEXISTING_GLYPHS a missing character gets index 0xFFFF instead of the default
// glyph.
bool FontCollection::HasGlyph(size_t face, wchar_t c) {
  Select(face);
  WORD index = 0;
  return GetGlyphIndicesW(m_dc.Get(), &c, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 && index != 0xFFFF;
}

// Picks the first face in preference order that has a glyph for c, or face 0 when none has one;
// either outcome is cached.
size_t FontCollection::FaceFor(wchar_t c) {
  const std::lock_guard<std::mutex> guard(m_lock);
  const auto known = m_faceOf.find(c);
  if (known != m_faceOf.end()) return known->second;
  size_t chosen = 0;
  for (size_t face = 0; face < m_faces.size(); ++face) {
    if (HasGlyph(face, c)) {
      chosen = face;
      break;
    }
  }
  m_faceOf.emplace(c, chosen);
  return chosen;
}

const Glyph& FontCollection::GlyphOf(size_t face, wchar_t c) {
  const std::lock_guard<std::mutex> guard(m_lock);
  std::map<wchar_t, Glyph>& glyphs = m_faces[face].glyphs;
  const auto known = glyphs.find(c);
  if (known != glyphs.end()) return known->second;
  Select(face);
  Glyph glyph;
  // A 2x2 identity in 16.16 fixed point: each FIXED is written fract first, so {0, 1} is 1.0.
  const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS metrics{};
  const UINT format = GGO_NATIVE | GGO_UNHINTED;
  // The first call, with no buffer, returns the size needed. A size of 0 means a glyph with no
  // outline, such as a space, which still gets its advance.
  const DWORD size = GetGlyphOutlineW(m_dc.Get(), c, format, &metrics, 0, nullptr, &identity);
  if (size != GDI_ERROR) {
    glyph.advance = static_cast<float>(metrics.gmCellIncX);
    if (size > 0) {
      std::vector<uint8_t> buffer(size);
      if (GetGlyphOutlineW(m_dc.Get(), c, format, &metrics, size, buffer.data(), &identity) != GDI_ERROR) {
        glyph.outline = ParseNativeOutline(buffer);
      }
    }
  } else if (GetGlyphOutlineW(m_dc.Get(), c, GGO_METRICS, &metrics, 0, nullptr, &identity) != GDI_ERROR) {
    glyph.advance = static_cast<float>(metrics.gmCellIncX);
  }
  // Map nodes do not move, so the returned reference stays valid after the lock is released and as
  // more glyphs are added.
  return glyphs.emplace(c, std::move(glyph)).first->second;
}

}  // namespace animplayer
