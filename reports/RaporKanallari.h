#pragma once
// Where prepared graphic pages go besides the preview and the printer: a
// PDF file and an e-mail with that PDF attached.
//
// The PDF holds one JPEG picture per page: the page's metafile played onto
// a white picture of the metafile's own size in device pixels and saved as
// JPEG. The files of each step stay in the work folder, the program's
// temporary folder: "Temp<n>.wmf" (the metafile), "Temp<n>.jpg" (the
// picture) and "ekdosya.pdf" (the e-mail's attachment). They are created
// afresh on every run, never through a link found in their place, in a
// folder that only the program's user may write to.
//
// The e-mail goes through the desktop's mail opener, xdg-email, started
// with an argument list; the user completes and sends the message in the
// mail program.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class TMvRapor;

namespace rapor {

class GrafikRapor;

// JPEG quality of the page pictures.
inline constexpr int kJpegKalitesi = 90;

// The work folder, created when missing, ending with "/". A folder that
// others may write to is closed to them first; one that belongs to another
// user is refused with std::runtime_error.
QString calismaKlasoru();

// The size in device pixels of what a metafile's frame covers; no value
// when `emf` has no valid header.
std::optional<QSize> emfPikselBoyutu(QByteArrayView emf);

// Resolution of the page pictures of a PDF: sharp in print, and a page a
// third of the size (and a quarter of the memory) of the metafile's own.
inline constexpr double kPdfResimDpi = 300;

// A page metafile as a JPEG picture on white paper: of the metafile's own
// pixel size, or of its frame at `dpi` when that is above 0. `tuval`, when
// given, is the picture to paint on: it is kept for the next page and only
// remade when the size differs. Throws std::runtime_error when it cannot
// be made.
QByteArray emfJpeg(QByteArrayView emf, int kalite = kJpegKalitesi, QImage* tuval = nullptr, double dpi = 0);

// Writes the pages as a PDF file: to Rapor->PdfFileName when it is set,
// otherwise to the file the user names in a save dialog. Returns the file
// written; empty when the user gave no name. Throws std::runtime_error
// (Turkish text) when a file cannot be written.
QString SaveReportPdf(TMvRapor* Rapor, const GrafikRapor& Sayfalar);

// Hands the pages as a PDF attachment to the desktop's mail program. The
// recipient is `MailAddress` (as a blind copy) when it is not blank,
// otherwise the address the user types in TMailSorF, starting from the one
// Rapor->OnGetMailAdress proposes. Nothing is sent without an address.
// Throws std::runtime_error when the mail program cannot be started or
// reports a failure.
void SendReportMail(TMvRapor* Rapor, const GrafikRapor& Sayfalar, const QString& MailAddress);

} // namespace rapor
