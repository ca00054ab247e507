#pragma once
// TMvRapor: the one door into reports. The main window holds one for the
// whole run; every window that prints a ticket, receipt, list or invoice
// goes through it. It carries the data-field catalogue of the designer,
// finds which layout file a document uses (GetReportFile, from the
// document settings file, see reports/BelgeAyarDosyasi.h), reads the
// document's printer and copies, runs a layout in one of four modes, opens
// the designer and the settings dialog, and asks its owner through its
// events for datasets, printers, copies, parameter texts and e-mail
// addresses.
//
// At creation the component loads the print library libTavolet.so from the
// program's folder (the executable's) by its full path and keeps its
// Execute for the runner, which hands it the pages of custom-paper layouts
// in preview and print mode; a missing library or export is no error, the
// runner then prints on its own. The library stays loaded while the
// component lives.
//
// Running a layout and designing one are done by a RaporCalistirici and a
// RaporTasarimcisi installed on the component. The component resolves what
// a run needs (layout, mode, recipient, printer, copies) into a RaporIstegi
// and hands it over whole: the runner loads the layout named there and no
// other, so printing a ticket while another layout is open in the designer
// prints the ticket's own layout. With nothing installed the user is told
// that the function is not available, and nothing is produced.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "reports/TavoletArayuz.h"

#include <functional>
#include <memory>

class QWidget;
class TMvRapor;

namespace db {
class DataSetBase;
}
namespace rapor {
struct StreamObject;
}

// Run modes, as the runner knows them.
inline const QString kModPreview = QStringLiteral("Preview");
inline const QString kModPrint = QStringLiteral("Print");
inline const QString kModPdf = QStringLiteral("PDF");
inline const QString kModEMail = QStringLiteral("EMail");

// Everything one run of a layout needs.
struct RaporIstegi {
    TMvRapor* Rapor = nullptr;   // events and settings go through it
    QString LayoutFile;          // the layout to load and run
    QString Mode;                // kModPreview, kModPrint, kModPdf or kModEMail
    QString MailAddress;         // EMail: recipient given by the caller; empty = ask
    // Printer for the output: its index in rapor::Yazicilar::liste(), as
    // OnGetPrinterIndex answered starting from the current printer (-1:
    // no printer known, the system default).
    int PrinterIndex = -1;
    int Copies = 1;              // as OnGetPrinterCopies answered starting from 1
};

// Runs a layout: loads RaporIstegi::LayoutFile, binds it to data through
// the component's events, and produces the output of the mode. Returns when
// the output has been produced or dropped; it reports its own errors to the
// user. The printer switch it makes for the output goes through
// rapor::YaziciDegisimi, so the current printer comes back afterwards.
class RaporCalistirici {
public:
    virtual ~RaporCalistirici() = default;
    virtual void calistir(const RaporIstegi& Istek) = 0;
};

// Opens the layout designer modally on a layout file (empty: a new layout)
// and returns when it is closed. While it is open it sets
// TMvRapor::DesignForm to its window.
class RaporTasarimcisi {
public:
    virtual ~RaporTasarimcisi() = default;
    virtual void tasarla(TMvRapor& Rapor, const QString& LayoutFile) = 0;
};

// Event types; Sender is always the component. Layout elements are passed
// as the objects of the loaded layout.
// Gdataset enters empty; the handler sets the dataset that the data name
// DataStr stands for, or leaves it empty.
using TGetDataSetEvent = std::function<void(TMvRapor* Sender, const QString& DataStr, db::DataSetBase*& Gdataset)>;
// Text for an element that carries the key PARAMETRE; Component is the element.
using TGetParamEvent =
    std::function<void(TMvRapor* Sender, rapor::StreamObject*& Component, const QString& ParamStr, QString& GValue)>;
// PrnIndex enters as the current printer's index; the handler may change it.
using TGetPrinterIndexEvent = std::function<void(TMvRapor* Sender, int& PrnIndex)>;
// Copies enters as 1.
using TGetPrinterCopies = std::function<void(TMvRapor* Sender, int& Copies)>;
// Lets the owner fill a multi-line text element before the run.
using TGetSQLContent = std::function<void(TMvRapor* Sender, rapor::StreamObject*& QrMemoComponent)>;
// MailAdress enters empty; the proposed recipient of an e-mail run.
using TGetMailAdres = std::function<void(TMvRapor* Sender, QString& MailAdress)>;
// The page (or the set of pages) just before output.
using TBeforeReportPrint = std::function<void(TMvRapor* Sender, rapor::StreamObject* Component)>;
// Every graphic label as it prints; may change the printed text.
using TLabelPrint = std::function<void(TMvRapor* Sender, rapor::StreamObject* Component, QString& Value)>;

class TMvRapor : public QObject {
    Q_OBJECT
public:
    explicit TMvRapor(QObject* Owner = nullptr);
    ~TMvRapor() override;

    // The designer while Design has it open, else none.
    QPointer<QWidget> DesignForm;
    // The data-field catalogue, one line per field: group key, group
    // caption, data name, data caption, field name, field caption, each
    // closed by "|"; lines starting with "//" are comments.
    QStringList FieldList;
    // Report parameters, one a line: name, "|", description.
    QStringList ParametreList;
    // Display mask for every element whose own mask is empty.
    QString Hassasiyet;

    TGetDataSetEvent OnGetDataSet;
    TGetParamEvent OnGetParam;
    TGetPrinterIndexEvent OnGetPrinterIndex;
    TGetPrinterCopies OnGetPrinterCopies;
    TGetSQLContent OnGetSQLContent;
    TGetMailAdres OnGetMailAdress;
    TBeforeReportPrint OnBeforeReportPrint;
    TLabelPrint OnLabelPrint;

    // Called by Design just before the designer opens: the owner brings
    // FieldList and ParametreList up to date there, from the data that
    // stands behind each data name at that moment.
    std::function<void(TMvRapor* Sender)> TasarimOncesi;

    // Called with each report window when it is shown, to localise it.
    std::function<void(QWidget* Form)> OnTranslateForm;
    // Every message and caption that reports build at run time passes
    // through it; Result enters as Text.
    std::function<void(const QString& Text, QString& Result)> OnTranslateText;

    // The print library as loaded at creation (dlopen handle; null when it
    // did not load) and its Execute (null when the library or the export is
    // missing).
    void* LibraryHandle = nullptr;
    rapor::TExecuteProc ExecuteProc = nullptr;
    // The folder the library is loaded from: the executable's folder, or
    // the folder set here before the component is created (tests).
    static QString KutuphaneKlasoru();
    static void setKutuphaneKlasoru(const QString& Klasor);

    // One-shot target of the next PDF the runner writes; empty: the runner
    // asks with a save dialog.
    QString PdfFileName;

    // The runner and the designer; none installed at creation.
    void setCalistirici(std::shared_ptr<RaporCalistirici> Calistirici) { calistirici_ = std::move(Calistirici); }
    const std::shared_ptr<RaporCalistirici>& calistirici() const { return calistirici_; }
    void setTasarimci(std::shared_ptr<RaporTasarimcisi> Tasarimci) { tasarimci_ = std::move(Tasarimci); }

    // The layout file of one document: the first "[def]" layout of the
    // settings file (the text before its first "|"), or DefaultLayout when
    // the file is missing or has none (a default layout that is not there
    // under its name is looked for in any letter case). When the file asks for a choice
    // ("[*]RAPORSECENEKLERINIGOSTER") and NoAsk is false, the chooser
    // decides instead. Empty: the caller prints nothing.
    QString GetReportFile(const QString& SettingsFile, const QString& DefaultLayout, bool NoAsk);
    // The chooser in choose mode: the chosen layout, empty when it was
    // closed without a choice.
    QString SelectReport(const QString& SettingsFile, const QString& DefaultLayout);
    // The chooser in settings mode, modal.
    void ShowSettings(const QString& SettingsFile, const QString& DefaultLayout);
    // The document's printer: the position of its "[*]PRINTER" in the
    // printer list, or the current printer's index when the file is
    // missing, names no printer or one no longer installed.
    int ReadPrinterIndex(const QString& SettingsFile);
    // The document's copies: "[*]COPY" as a number; 1 when the file is
    // missing or the value is empty or not a number.
    int ReadCopies(const QString& SettingsFile);

    // Run the layout in the four modes; each returns when the output has
    // been produced or dropped.
    void Print(const QString& LayoutFile);
    void Preview(const QString& LayoutFile);
    void SavePdf(const QString& LayoutFile);
    void SendMail(const QString& LayoutFile, const QString& MailAddress);
    // Opens the designer on the layout (empty: a new one), modal.
    void Design(const QString& LayoutFile);

    // The request a run of LayoutFile in Mode gets: printer and copies as
    // the events answer them (OnGetPrinterIndex from the current printer,
    // OnGetPrinterCopies from 1).
    RaporIstegi IstekHazirla(const QString& LayoutFile, const QString& Mode, const QString& MailAddress = {});

    // Fire the event when it is assigned; otherwise every var parameter
    // stays as it entered.
    void DoGetDataSet(const QString& DataStr, db::DataSetBase*& Gdataset);
    void DoGetParam(rapor::StreamObject*& Component, const QString& ParamStr, QString& GValue);
    void DoGetPrinterIndex(int& PrnIndex);
    void DoGetPrinterCopies(int& Copies);
    void DoGetSQLContent(rapor::StreamObject*& QrMemoComponent);
    void DoBeforeReportPrint(rapor::StreamObject* Component);
    void DoLabelPrint(rapor::StreamObject* Component, QString& Value);
    // Empties the address, then fires OnGetMailAdress when assigned.
    void DoGetMailAdress(QString& MailAdress);

    // Text through OnTranslateText.
    QString Cevir(const QString& Text) const;
    // An information box captioned with the main window's caption, the
    // text through OnTranslateText.
    void Bildir(const QString& Text) const;

private:
    void calistir(const QString& LayoutFile, const QString& Mode, const QString& MailAddress);

    std::shared_ptr<RaporCalistirici> calistirici_;
    std::shared_ptr<RaporTasarimcisi> tasarimci_;
};
