// The lists the two font dialogs share: the fixed-pitch faces, the styles of
// a face and the scripts, and what a chosen style stores.
#pragma once

#include <QString>

class QComboBox;

namespace kestrel {

// Every fixed-pitch face, with FACE chosen when it is there.
void fillFixedPitchFaces(QComboBox& faces, const QString& face);
// The styles of FACE, with the one matching BOLD and ITALIC chosen.
void fillStyles(QComboBox& styles, const QString& face, bool bold, bool italic);
// Keeps STYLES following FACES: a new face gets its own styles, with the one
// nearest the style chosen before.
void followFace(QComboBox& faces, QComboBox& styles);
// The scripts a font character set names (Western 0, Central European 238,
// Cyrillic 204, Greek 161, Turkish 162), with CHARSET chosen.
void fillScripts(QComboBox& scripts, int charset);

// What the settings store for STYLE of FACE: 700 for a weight of exactly
// 700, else 400; italic 1 or 0.
int storedWeight(const QString& face, const QString& style);
int storedItalic(const QString& face, const QString& style);

}  // namespace kestrel
