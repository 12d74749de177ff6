#include "core/Secrets.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace corvane::Secrets {

namespace {

bool isSecretLabel(const QString& label) {
    const QString lower = label.toLower();
    return lower.contains("password") || lower.contains("passphrase") || lower.endsWith("pin") ||
           lower.contains(" pin");
}

/// Keeps the pattern's first group and replaces the rest of the match.
struct Rule {
    QRegularExpression pattern;
    QString replacement;
};

Rule rule(const QString& pattern, const char* mask = "****") {
    return {QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), QString("\\1") + mask};
}

struct Rules {
    std::vector<Rule> plain;
    std::vector<Rule> json; // There a value ends at an escaped line end or at the end of its string.
};

const Rules& rules() {
    // "pin" as a word or as the end of a camel-case name, but not as the end of "spin".
    static const QString name = R"((?:password|passphrase|token|appkey|(?<![a-z])pin|(?-i:P(?:IN|in))))";
    static const QString jsonCharacter = R"((?:[^"\\]|\\[^rn]))";
    // The labels of `isSecretLabel`, for a report that a message quotes. Short, to spare sentences with a colon.
    static const QString reportLabel =
        R"((?=[^:"\\\r\n]{3,32}:)[^:]*?(?:(?:password|passphrase| pin(?!g))[^:]*|pin):[ \t]*+)";
    // A report that is redacted already may have had its line ends escaped.
    static const QString restOfLine = R"((?!\*+(?:[\r\n]|$)|\*{8}\\[rn])[^\r\n]+)";
    static const Rule member = rule("(" + name + R"("\s*:\s*")(?:[^"\\]|\\.)+)");
    static const Rule pinInSentence =
        rule(R"((\bPIN\s+(?=\d{4})|(?-i:(?:\(|enter |with |its )PIN (?:is )?))[^\s).,"\\]+)");
    static const auto* table = new Rules{
        .plain =
            {
                // The password is sent unescaped, so it runs to the last quote of its line.
                rule(R"((WIFI\s+CONNECTION\s*"[^\r\n]*?"\s*,\s*")(?:[^\r\n]*(?=")|[^\r\n]*))"),
                rule("(" + name + R"([ \t]*=[ \t]*)(?:'[^'\r\n]*'|"[^"\r\n]*"|[^\s&]+))"),
                rule("(" + name + R"([ \t]*:[ \t]*+))" + restOfLine),
                rule(R"(([\r\n])" + reportLabel + ")" + restOfLine),
                member,
                pinInSentence,
            },
        .json =
            {
                rule(R"((WIFI\s+CONNECTION\s*\\")" + jsonCharacter + R"(*?\\"\s*,\s*\\"))" + jsonCharacter + "*",
                     R"(****\")"),
                rule("(" + name + R"( *[:=] *+)(?!\*+["\\]))" + jsonCharacter + "+"),
                rule(R"((\\[rn])" + reportLabel + R"()(?!\*+["\\]))" + jsonCharacter + "+"),
                member,
                pinInSentence,
            },
    };
    return *table;
}

bool looksLikeJson(const QString& message) {
    return message.startsWith("{\"") || message.startsWith("[{\"");
}

}

QString redactReport(const QString& report) {
    QStringList lines = report.split(u'\n');
    for (QString& line : lines) {
        const qsizetype colon = line.indexOf(u':');
        if (colon >= 0 && isSecretLabel(line.left(colon)))
            line = line.left(colon + 1) + (line.endsWith(u'\r') ? " ********\r" : " ********");
    }
    return lines.join(u'\n');
}

QString scrub(QString message) {
    for (const Rule& secret : looksLikeJson(message) ? rules().json : rules().plain)
        message.replace(secret.pattern, secret.replacement);
    return message;
}

QByteArray maskBytes(const QByteArray& bytes) {
    return scrub(redactReport(QString::fromLatin1(bytes.constData(), bytes.size()))).toLatin1();
}

}
