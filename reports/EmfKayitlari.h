/*
 * Gives the record type numbers, header constants, stock object handles and mode, style and flag
 * values of enhanced metafiles as named constants, so that the page metafile writer and the player
 * write and compare the same numbers. Records start with one of the Kayit types. The other
 * constants are values of fields inside those records, and the masks split combined style words
 * into their parts.
 */
#pragma once
// Record types and constants of enhanced metafiles that the page metafile
// writer and player share.
#include <QtGlobal>

namespace rapor::emf {

// Each record starts with its type and its byte size, both 32-bit little-endian. These are the
// type numbers named for the writer and the player.
enum Kayit : quint32 {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_EOF = 14,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_LINETO = 54,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_EXTCREATEPEN = 95,
};

inline constexpr quint32 kImza = 0x464D4520; // " EMF"
inline constexpr quint32 kSurum = 0x10000;
inline constexpr quint32 kBaslikBoyu = 108;  // the header with both extensions

// Stock objects.
inline constexpr quint32 kStok = 0x80000000;
// A handle with the kStok bit set names a fixed object instead of a slot in the object table. The
// low bits pick which one.
inline constexpr quint32 WHITE_BRUSH = kStok | 0;
inline constexpr quint32 LTGRAY_BRUSH = kStok | 1;
inline constexpr quint32 GRAY_BRUSH = kStok | 2;
inline constexpr quint32 DKGRAY_BRUSH = kStok | 3;
inline constexpr quint32 BLACK_BRUSH = kStok | 4;
inline constexpr quint32 NULL_BRUSH = kStok | 5;
inline constexpr quint32 WHITE_PEN = kStok | 6;
inline constexpr quint32 BLACK_PEN = kStok | 7;
inline constexpr quint32 NULL_PEN = kStok | 8;
inline constexpr quint32 SYSTEM_FONT = kStok | 0xD;

// Map modes from MM_LOMETRIC to MM_TWIPS have fixed physical units with y counting upwards.
// MM_ISOTROPIC and MM_ANISOTROPIC take their scale from the window and viewport extents.
inline constexpr quint32 MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5,
                         MM_TWIPS = 6, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;
inline constexpr quint32 TRANSPARENT = 1, OPAQUE = 2;
inline constexpr quint32 ALTERNATE = 1, WINDING = 2;
// TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE contains the TA_BOTTOM bit. A reader must
// therefore compare against the whole mask before testing the single bit.
inline constexpr quint32 TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24;
inline constexpr quint32 MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3, MWT_SET = 4;
inline constexpr quint32 RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
inline constexpr quint32 ETO_OPAQUE = 2, ETO_CLIPPED = 4;
inline constexpr quint32 GM_COMPATIBLE = 1;

// A pen's style word packs the line style in its low four bits, the end cap and the join in the
// next two nibbles, and PS_GEOMETRIC for a pen whose width scales with the transform. The masks
// below take each part out.
inline constexpr quint32 PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
                         PS_INSIDEFRAME = 6;
inline constexpr quint32 PS_STYLE_MASK = 0xF;
inline constexpr quint32 PS_ENDCAP_ROUND = 0, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200,
                         PS_ENDCAP_MASK = 0xF00;
inline constexpr quint32 PS_JOIN_ROUND = 0, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000, PS_JOIN_MASK = 0xF000;
inline constexpr quint32 PS_GEOMETRIC = 0x10000;

// Brush styles of a LOGBRUSH. The hatch numbers are read only when the style is BS_HATCHED.
inline constexpr quint32 BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2;
inline constexpr quint32 HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
                         HS_DIAGCROSS = 5;

inline constexpr quint32 DIB_RGB_COLORS = 0;
inline constexpr quint32 SRCCOPY = 0x00CC0020;
inline constexpr quint32 BI_RGB = 0;

inline constexpr int kYuzAdiBoyu = 32; // characters of a font's face name

} // namespace rapor::emf
