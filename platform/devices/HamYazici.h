#pragma once
// Raw printing: a file goes to a printer queue unchanged (ticket printers
// take their own control codes).
#include <QString>

// Sends the file unchanged to the printer queue Yazici (empty: the default
// printer). 0 on success, otherwise a non-zero error code.
//
// When the environment variable VANDREL_YAZICI_KLASORU names a folder, the
// job is written into that folder instead of a queue, byte for byte: a new
// file "<queue>-<number>.prn" (queue "varsayilan" for the default printer,
// the number six digits, one above the highest already there).
int DosyaYazdir(const QString& Dosya, const QString& Yazici);

// Sends a document the print server can convert (a PDF) to the queue
// Yazici (empty: the default printer) through the queue's filters, so that
// any printer prints it in its own language; Kagit names the paper as the
// server knows it ("A4", "Custom.100x150mm"; empty: the queue's default).
// Codes and the spool folder as DosyaYazdir.
int BelgeYazdir(const QString& Dosya, const QString& Yazici, const QString& Kagit);

// The reason behind a non-zero code of DosyaYazdir or BelgeYazdir, for the
// operator and the log: a system error (errno) or a refusal of the print
// server (IPP status).
QString YazdirmaHatasi(int Kod);

// Removes the temporary files that a job being written into the folder of
// VANDREL_YAZICI_KLASORU leaves when the program ends in the middle of it
// (".<queue>-<process>-<n>.tmp"), those of processes that no longer run.
// Called at start-up. Returns how many were removed.
int HamYaziciArtiklariniSil();
