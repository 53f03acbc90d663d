#pragma once

#include "Store.h"

#include <stdexcept>
#include <string>
#include <vector>

// Reading the seed folder (see data/demo/README.md for the formats):
//   Konfiguration_Ovidor.csv  id;Wert             configuration table
//   Texte_Ovidor.csv          id;Text_DE;Text_FR;Text_IT   (optional)
//   utilities.csv             the accounts with their master data
//   antworten.csv             jahr;benutzernummer;fnummer;antwort
//   statserver.ini            [Auth] User, PassPhrase
namespace statserver {

struct SeedError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct SeedSettings
{
    std::string authUser;
    std::string passPhrase;
};

// Throws SeedError naming the file and line of the first fault. Problems that
// only cost a text line are collected in `warnings`.
SeedData ReadSeed(const std::string &dir, std::vector<std::string> &warnings);
SeedSettings ReadSeedSettings(const std::string &dir);

// A pass phrase kept in a file of its own (so that it never shows on the
// command line): the first line, trimmed as the client trims its settings.
// Throws SeedError when the file cannot be read or its first line is empty.
// `worldReadable` tells whether every user of the machine may read it.
std::string ReadPassPhraseFile(const std::string &path, bool &worldReadable);

} // namespace statserver
