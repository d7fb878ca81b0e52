/*
 * Checks, hashes and verifies the start-up password with libsodium's crypto_pwhash string
 * functions, calling InitSodium before either libsodium call. The "$argon2" prefix tells a stored
 * hash from a password kept as typed.
 */
#include "settings/password.h"

#include <sodium.h>

#include <stdexcept>

#include "common/user_interaction.h"

namespace quorvel {

namespace {

void InitSodium() {
    // sodium_init runs on the first call only. Its result is kept, so a failure throws on that
    // call and on every later call.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("パスワードを扱えません (libsodium)");
}

// Whether the text is well-formed UTF-8 without control characters.
bool TypeableText(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        // Lead bytes C0, C1 and F5 upward, and stray continuation bytes, are refused outright. The
        // other lead bytes give the sequence length and the lead's payload bits.
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t j = 1; j < length; ++j) {
            const auto next = static_cast<unsigned char>(text[i + j]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Overlong forms fall below their length's minimum: E0 80 80 decodes to 0, which is under
        // 0x800, so it is refused. Surrogates and code points above 0x10FFFF are refused as well.
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        // C0 controls such as tab are refused, as are DEL and the C1 range.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::optional<std::string> PasswordProblem(const std::string& password) {
    if (password.empty()) return "パスワードを入力してください。";
    if (!TypeableText(password)) return "パスワードに使えない文字が含まれています。";
    // The limit counts characters, not bytes.
    if (CharacterCount(password) > kPasswordLimit)
        return "パスワードは" + std::to_string(kPasswordLimit) + "文字以内で入力してください。";
    return std::nullopt;
}

std::string HashPassword(const std::string& password) {
    InitSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("パスワードを保存できません (メモリが足りません)");
    }
    return hash;
}

bool IsPasswordHash(const std::string& stored) {
    return stored.starts_with("$argon2");
}

bool PasswordMatches(const std::string& stored, const std::string& answer) {
    if (stored.empty()) return answer.empty();
    if (!IsPasswordHash(stored)) return answer == stored;
    InitSodium();
    return crypto_pwhash_str_verify(stored.c_str(), answer.data(), answer.size()) == 0;
}

}  // namespace quorvel
