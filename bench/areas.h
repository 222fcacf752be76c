// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "figures.h"

#include <string>
#include <vector>

// Each area's rows: its figures, their floors and targets.
std::vector<Row> loadSaveRows();
std::vector<Row> typingRows();
std::vector<Row> blockRows();
std::vector<Row> journalRows();
std::vector<Row> findRows();
std::vector<Row> spellingRows();
std::vector<Row> exportRows();
std::vector<Row> longLineRows();
std::vector<Row> importHtmlRows();
std::vector<Row> duplicateRows();

// The cases other areas measure against.
extern const Case ScanFloor;
extern const Case LoadMemo;
extern const Case KeystrokeMemo;
extern const Case SaveMemo;
extern const Case ReplaceAllMemo;

// What other areas measure again with the journal or spelling on.
void typeInMiddleHeading(benchmark::State &state);
void pageDown(benchmark::State &state);
void replaceEveryQuestion(benchmark::State &state);

// Loads the file in a fresh process per iteration ("memo" or "plain"); the time is the
// child's, and its memory and CPU time are counters.
void measureLoadOf(benchmark::State &state, const char *kind, const std::string &file);

// The child processes' mains: --load-in-child, --export-in-child and --importhtml-in-child.
int runLoadChild(int argc, char **argv);
int runExportChild(int argc, char **argv);
int runImportHtmlChild(int argc, char **argv);

// The program's forms, kept for the block commands of one document, closed at the end.
void closeForms();
// The windows the long-line keys keep loaded, closed at the end.
void closeLongLineWindows();
