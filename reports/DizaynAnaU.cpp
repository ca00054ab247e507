/*
 * Implements the report component. At construction it loads the print library by its full path,
 * and it releases the library when the component is destroyed. From a document's settings file it
 * works out which layout, printer and copies the document uses, with the chooser dialog as a
 * fallback. It packs a run into a RaporIstegi for the installed runner and opens the installed
 * designer. Each event is forwarded to its handler when one is assigned. Texts the component shows
 * go through Cevir, so OnTranslateText localises both the message boxes and their default caption.
 */
#include "reports/DizaynAnaU.h"

#include "data/GenelForm.h"
#include "platform/ui/MessageService.h"
#include "reports/BelgeAyarDosyasi.h"
#include "reports/DizaynPreviewU.h"
#include "reports/RaporSecU.h"
#include "reports/Yazicilar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>

#include <dlfcn.h>

namespace {

const QString kCalistiriciYok = QStringLiteral("Tasarlanmış raporlar bu sürümde henüz yazdırılamıyor.");
const QString kTasarimciYok = QStringLiteral("Rapor tasarımı bu sürümde henüz yapılamıyor.");

// A function-local static, so the setting exists before any component is created. An empty value
// stands for the executable's folder, as KutuphaneKlasoru resolves it.
QString& kutuphaneKlasoruAyari() {
    static QString klasor;
    return klasor;
}

} // namespace

QString TMvRapor::KutuphaneKlasoru() {
    const QString& ayar = kutuphaneKlasoruAyari();
    return ayar.isEmpty() ? QCoreApplication::applicationDirPath() : ayar;
}

void TMvRapor::setKutuphaneKlasoru(const QString& Klasor) { kutuphaneKlasoruAyari() = Klasor; }

TMvRapor::TMvRapor(QObject* Owner) : QObject(Owner) {
    // by its full path only: a library of the name elsewhere on the
    // system's search path is never picked up
    const QString yol = QDir(KutuphaneKlasoru()).absoluteFilePath(QString::fromLatin1(rapor::kTavoletDosyasi));
    // RTLD_NOW resolves every symbol at load time, so a library with unresolved symbols fails here
    // and leaves LibraryHandle null instead of failing at its first call. RTLD_LOCAL keeps its
    // symbols out of later lookups.
    LibraryHandle = dlopen(QFile::encodeName(yol).constData(), RTLD_NOW | RTLD_LOCAL);
    // ExecuteProc stays null when the library loaded but lacks the export; the runner checks it
    // before choosing the library path.
    if (LibraryHandle)
        ExecuteProc = reinterpret_cast<rapor::TExecuteProc>(dlsym(LibraryHandle, rapor::kTavoletFonksiyonu));
}

TMvRapor::~TMvRapor() {
    if (LibraryHandle)
        dlclose(LibraryHandle);
}

// ---------------------------------------------------------------------------
// Which layout, printer and copies a document uses

QString TMvRapor::GetReportFile(const QString& SettingsFile, const QString& Default, bool NoAsk) {
    // the default layout as it lies in its folder, whatever the letter case
    // of the name it was asked by
    const QString DefaultLayout = rapor::yerlesimDosyasiBul(Default);
    // A missing settings file skips all reading; the result is the default layout as found on
    // disk, which may be empty.
    if (!QFileInfo::exists(SettingsFile))
        return DefaultLayout;
    const QStringList satirlar = rapor::belgeAyarSatirlari(SettingsFile);
    // The choice marker may stand anywhere in the file, because the lines are searched joined
    // together. An empty file, or NoAsk, lets the "[def]" lines decide instead.
    if (!satirlar.isEmpty() && !NoAsk && satirlar.join(QStringLiteral("\r\n")).contains(rapor::kSecenekleriGoster))
        return SelectReport(SettingsFile, DefaultLayout);
    for (const QString& s : satirlar) {
        if (!s.startsWith(rapor::kVarsayilanOn))
            continue;
        const QString kalan = s.mid(rapor::kVarsayilanOn.size());
        const qsizetype ayrac = kalan.indexOf(u'|');
        // For example, "[def]fis.rpt|Fiş" yields "fis.rpt", while "[def]fis.rpt" with no bar
        // yields the whole rest of the line. Only the first such line counts.
        return ayrac < 0 ? kalan : kalan.left(ayrac);
    }
    return DefaultLayout;
}

QString TMvRapor::SelectReport(const QString& SettingsFile, const QString& DefaultLayout) {
    TRaporSecF f(AnaPencere());
    f.SettingsFile = SettingsFile;
    f.DefaultLayout = DefaultLayout;
    f.Rapor = this;
    // The chooser is switched to choose mode before it runs; ShowSettings omits this step and
    // opens it in settings mode.
    f.SecimModu();
    f.exec();
    return f.SelectedLayout;
}

void TMvRapor::ShowSettings(const QString& SettingsFile, const QString& DefaultLayout) {
    TRaporSecF f(AnaPencere());
    f.SettingsFile = SettingsFile;
    f.DefaultLayout = DefaultLayout;
    f.Rapor = this;
    f.exec();
}

int TMvRapor::ReadPrinterIndex(const QString& SettingsFile) {
    const int gecerli = rapor::Yazicilar::gecerliIndeks();
    if (!QFileInfo::exists(SettingsFile))
        return gecerli;
    const QString ad = rapor::belgeAyarDegeri(rapor::belgeAyarSatirlari(SettingsFile), rapor::kYaziciAdi);
    if (ad.isEmpty())
        return gecerli;
    // A saved name that is no longer installed gives a negative index and falls back to the
    // current printer, the same as a missing name.
    const int i = rapor::Yazicilar::indeksi(ad);
    return i < 0 ? gecerli : i;
}

int TMvRapor::ReadCopies(const QString& SettingsFile) {
    if (!QFileInfo::exists(SettingsFile))
        return 1;
    return rapor::tamSayiOku(rapor::belgeAyarDegeri(rapor::belgeAyarSatirlari(SettingsFile), rapor::kKopyaAdi), 1);
}

// ---------------------------------------------------------------------------
// Runs and the designer

RaporIstegi TMvRapor::IstekHazirla(const QString& LayoutFile, const QString& Mode, const QString& MailAddress) {
    RaporIstegi istek;
    istek.Rapor = this;
    istek.LayoutFile = LayoutFile;
    istek.Mode = Mode;
    istek.MailAddress = MailAddress;
    int yazici = rapor::Yazicilar::gecerliIndeks();
    // The handler starts from the current printer's index and from one copy, and may overwrite
    // either value.
    DoGetPrinterIndex(yazici);
    istek.PrinterIndex = yazici;
    int kopya = 1;
    DoGetPrinterCopies(kopya);
    istek.Copies = kopya;
    return istek;
}

void TMvRapor::calistir(const QString& LayoutFile, const QString& Mode, const QString& MailAddress) {
    // Held for the run: a handler that replaces the runner meanwhile does
    // not pull this one from under the run.
    const std::shared_ptr<RaporCalistirici> c = calistirici_;
    if (!c) {
        Bildir(kCalistiriciYok);
        return;
    }
    // The request is built only after the runner check, so the printer and copies events fire only
    // for runs that can happen.
    c->calistir(IstekHazirla(LayoutFile, Mode, MailAddress));
}

void TMvRapor::Print(const QString& LayoutFile) { calistir(LayoutFile, kModPrint, {}); }

void TMvRapor::Preview(const QString& LayoutFile) { calistir(LayoutFile, kModPreview, {}); }

void TMvRapor::SavePdf(const QString& LayoutFile) { calistir(LayoutFile, kModPdf, {}); }

void TMvRapor::SendMail(const QString& LayoutFile, const QString& MailAddress) {
    calistir(LayoutFile, kModEMail, MailAddress);
}

void TMvRapor::Design(const QString& LayoutFile) {
    const std::shared_ptr<RaporTasarimcisi> t = tasarimci_;
    if (!t) {
        Bildir(kTasarimciYok);
        return;
    }
    // The guard clears DesignForm however tasarla returns, including by an exception, so the
    // component stops reporting a designer once the window has closed.
    auto kapat = qScopeGuard([this] { DesignForm.clear(); });
    // This runs before the designer opens, so the field and parameter catalogues the designer
    // reads are current.
    if (TasarimOncesi)
        TasarimOncesi(this);
    t->tasarla(*this, LayoutFile);
}

// ---------------------------------------------------------------------------
// Events

void TMvRapor::DoGetDataSet(const QString& DataStr, db::DataSetBase*& Gdataset) {
    if (OnGetDataSet)
        OnGetDataSet(this, DataStr, Gdataset);
}

void TMvRapor::DoGetParam(rapor::StreamObject*& Component, const QString& ParamStr, QString& GValue) {
    if (OnGetParam)
        OnGetParam(this, Component, ParamStr, GValue);
}

void TMvRapor::DoGetPrinterIndex(int& PrnIndex) {
    if (OnGetPrinterIndex)
        OnGetPrinterIndex(this, PrnIndex);
}

void TMvRapor::DoGetPrinterCopies(int& Copies) {
    if (OnGetPrinterCopies)
        OnGetPrinterCopies(this, Copies);
}

void TMvRapor::DoGetSQLContent(rapor::StreamObject*& QrMemoComponent) {
    if (OnGetSQLContent)
        OnGetSQLContent(this, QrMemoComponent);
}

void TMvRapor::DoBeforeReportPrint(rapor::StreamObject* Component) {
    if (OnBeforeReportPrint)
        OnBeforeReportPrint(this, Component);
}

void TMvRapor::DoLabelPrint(rapor::StreamObject* Component, QString& Value) {
    if (OnLabelPrint)
        OnLabelPrint(this, Component, Value);
}

void TMvRapor::DoGetMailAdress(QString& MailAdress) {
    // Cleared first, so an unassigned handler yields an empty address, which the request treats as
    // "ask".
    MailAdress.clear();
    if (OnGetMailAdress)
        OnGetMailAdress(this, MailAdress);
}

// ---------------------------------------------------------------------------
// Texts and messages

QString TMvRapor::Cevir(const QString& Text) const {
    QString sonuc = Text;
    if (OnTranslateText)
        OnTranslateText(Text, sonuc);
    return sonuc;
}

void TMvRapor::Bildir(const QString& Text) const {
    const QWidget* ana = AnaPencere();
    // The caption is the main window's own title when it has one; otherwise it is the translated
    // default.
    const QString baslik = ana && !ana->windowTitle().isEmpty() ? ana->windowTitle() : Cevir(QStringLiteral("Bilgi"));
    ui::Messages::ask(baslik, Cevir(Text), ui::Messages::Buttons::Ok, ui::Messages::Icon::Information,
                      ui::Messages::Answer::Ok);
}
