#pragma once

#include "text/Catalogue.h"

#include <span>

// The catalogue's tables, one for each part of the tool that speaks.
std::span<const CatalogueEntry> CommandLineTexts();
std::span<const CatalogueEntry> InfoTexts();
std::span<const CatalogueEntry> ReportTexts();
std::span<const CatalogueEntry> FailureTexts();
