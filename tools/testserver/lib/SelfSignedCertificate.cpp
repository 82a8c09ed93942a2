/*
 * Builds an elliptic-curve key and a certificate signed with that same key, then writes both as
 * PEM files. The fields and extensions are filled in first and the signature comes last, because
 * it covers them all. The two path members are set only once signing has worked.
 */
#include "tools/testserver/lib/SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace testserver {
namespace {

bool AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject, since it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    bool added = X509_add_ext(certificate, extension, -1) == 1;
    // X509_add_ext stores a copy, so the extension made here is freed whether or not adding
    // worked.
    X509_EXTENSION_free(extension);
    return added;
}

} // namespace

bool SelfSignedCertificate::Make(const std::filesystem::path& folder, std::string& error) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    if (!key || !certificate) {
        error = "cannot make a key";
        return false;
    }
    X509* cert = certificate.get();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago, which tolerates slightly differing clocks, until a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    // Clients that check an IP address look for it in the subject alternative name, and CA:TRUE
    // lets a test load this certificate as its own trust root.
    if (!AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1") ||
        !AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") ||
        X509_sign(cert, key.get(), EVP_sha256()) == 0) {
        error = "cannot sign the certificate";
        return false;
    }
    certificateFile = folder / "server.crt";
    keyFile = folder / "server.key";
    // fopen creates no directories, so the folder must already exist.
    FILE* out = std::fopen(certificateFile.c_str(), "w");
    if (!out) return error = "cannot write the certificate", false;
    PEM_write_X509(out, cert);
    std::fclose(out);
    out = std::fopen(keyFile.c_str(), "w");
    if (!out) return error = "cannot write the key", false;
    // Written without a cipher or passphrase, so loading the key asks for none.
    PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    return true;
}

} // namespace testserver
