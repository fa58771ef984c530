/*
 * Loads PDF bytes into a poppler document and runs one GTK print operation over it, either with
 * the dialog or as an export to a file. print_pdf checks the input, then hangs a PrintJob on the
 * operation, which the signal handlers receive as their data. GTK asks on_request_page_setup for a
 * page's orientation and on_draw_page for its contents, and on_done turns the result into the
 * caller's answer. The run may end inside the call or later on the main loop, so the job's
 * lifetime follows the operation's, not the function's.
 */
#include "desktop/printing/pdf_print.hpp"

#include <poppler.h>

#include <algorithm>
#include <utility>

namespace tessel {
namespace {

// State shared by the signal handlers of one operation. It owns the document and is deleted by the
// operation it is attached to, so the operation pointer here is a plain one with no reference of
// its own.
struct PrintJob {
  PopplerDocument* document = nullptr;
  GtkPrintOperation* operation = nullptr;
  PrintFinished finished;
  bool answered = false;

  ~PrintJob() {
    if (document) g_object_unref(document);
  }

  // Both on_done and the end of print_pdf may report the same run; the first call wins and later
  // ones return at once. The flag is set before the callback runs, and the callback is moved out,
  // so what it captured is released as soon as it returns.
  void finish(std::optional<PrintOutcome> outcome, std::string error) {
    if (answered) return;
    answered = true;
    auto done = std::move(finished);
    done(outcome, std::move(error));
  }
};

// Size in points. The starting values are A4 (210 x 297 mm) and stay in place when poppler cannot
// load the page, so callers get a usable size either way.
void page_size(PopplerDocument* document, int index, double& width, double& height) {
  width = 595.28;
  height = 841.89;
  if (PopplerPage* page = poppler_document_get_page(document, index)) {
    poppler_page_get_size(page, &width, &height);
    g_object_unref(page);
  }
}

void on_request_page_setup(GtkPrintOperation*, GtkPrintContext*, gint index, GtkPageSetup* setup, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  double width = 0, height = 0;
  page_size(job->document, index, width, height);
  // Only a page strictly wider than tall is turned: 842 x 595 gives landscape, a square page stays
  // portrait.
  gtk_page_setup_set_orientation(setup,
                                 width > height ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
}

// Each page scaled to fit the printable sheet, centred, its proportions kept.
void on_draw_page(GtkPrintOperation*, GtkPrintContext* context, gint index, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  PopplerPage* page = poppler_document_get_page(job->document, index);
  if (!page) return;
  double width = 0, height = 0;
  poppler_page_get_size(page, &width, &height);
  cairo_t* cr = gtk_print_context_get_cairo_context(context);
  double sheet_width = gtk_print_context_get_width(context);
  double sheet_height = gtk_print_context_get_height(context);
  // The smaller ratio makes both sides fit. A 612 x 792 page on a 595.28 x 841.89 sheet gets
  // min(0.973, 1.063) = 0.973, fills the width and leaves about 35.8 points above and below. A
  // page without a positive size is drawn unscaled, which avoids dividing by zero.
  double scale = (width > 0 && height > 0) ? std::min(sheet_width / width, sheet_height / height) : 1.0;
  cairo_save(cr);
  // The move comes before the scaling because the margins are measured in sheet points, not in
  // page units.
  cairo_translate(cr, (sheet_width - width * scale) / 2, (sheet_height - height * scale) / 2);
  cairo_scale(cr, scale, scale);
  poppler_page_render_for_printing(page, cr);
  cairo_restore(cr);
  g_object_unref(page);
}

// Uses the error passed in, or asks the operation for its own when there is none. Only the one
// fetched here is freed; the caller keeps ownership of its own.
std::string error_text(GtkPrintOperation* operation, GError* error) {
  GError* own = nullptr;
  if (!error) gtk_print_operation_get_error(operation, &own);
  GError* e = error ? error : own;
  std::string text =
      std::string("No se pudo imprimir el documento") + (e && e->message ? std::string(": ") + e->message : ".");
  if (own) g_error_free(own);
  return text;
}

void on_done(GtkPrintOperation* operation, GtkPrintOperationResult result, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  // A result that is neither an error nor a cancellation counts as printed.
  if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
    job->finish(std::nullopt, error_text(operation, nullptr));
  } else if (result == GTK_PRINT_OPERATION_RESULT_CANCEL) {
    job->finish(PrintOutcome::Cancelled, {});
  } else {
    job->finish(PrintOutcome::Printed, {});
  }
}

void delete_job(gpointer data) { delete static_cast<PrintJob*>(data); }

}  // namespace

void print_pdf(GtkWindow* parent, std::vector<std::uint8_t> bytes, const std::string& title,
               std::optional<std::filesystem::path> export_to, PrintFinished finished) {
  // The limit itself is accepted: 268435456 bytes pass, one more is refused.
  if (bytes.empty() || bytes.size() > kMaxPrintBytes)
    return finished(std::nullopt, "El documento no se puede imprimir: su tamaño no es válido.");
  // The vector moves to the heap so that the GBytes can own it without copying the PDF; it is
  // deleted with the last reference to those bytes, which the document may hold long after this
  // function returns.
  auto* owned = new std::vector<std::uint8_t>(std::move(bytes));
  GBytes* data = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, owned);
  GError* error = nullptr;
  PopplerDocument* document = poppler_document_new_from_bytes(data, nullptr, &error);
  g_bytes_unref(data);
  if (!document) {
    std::string text = std::string("El documento no se puede imprimir: no es un PDF válido") +
                       (error && error->message ? std::string(" (") + error->message + ")" : "") + ".";
    if (error) g_error_free(error);
    return finished(std::nullopt, text);
  }
  int pages = poppler_document_get_n_pages(document);
  if (pages < 1) {
    // No job owns the document yet, so it is released by hand here; from the PrintJob on, the
    // job's destructor does it.
    g_object_unref(document);
    return finished(std::nullopt, "El documento no se puede imprimir: no tiene páginas.");
  }

  GtkPrintOperation* operation = gtk_print_operation_new();
  auto* job = new PrintJob{document, operation, std::move(finished)};
  // Releasing the operation now also deletes the job and its document, so the handlers can use the
  // raw job pointer for as long as the operation emits signals.
  g_object_set_data_full(G_OBJECT(operation), "tessel-print-job", job, delete_job);

  double width = 0, height = 0;
  // The first page sets the orientation of the default setup; on_request_page_setup then decides
  // for each page as it comes.
  page_size(document, 0, width, height);
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size(setup, a4);
  gtk_paper_size_free(a4);
  gtk_page_setup_set_orientation(setup,
                                 width > height ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_print_operation_set_default_page_setup(operation, setup);
  g_object_unref(setup);

  gtk_print_operation_set_n_pages(operation, pages);
  // With the full page and points as the unit, the drawing context spans the whole sheet in the
  // unit poppler uses for page sizes, which the scale in on_draw_page relies on.
  gtk_print_operation_set_use_full_page(operation, TRUE);
  gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
  gtk_print_operation_set_job_name(operation, title.empty() ? "Tessel" : title.c_str());
  gtk_print_operation_set_allow_async(operation, TRUE);
  g_signal_connect(operation, "request-page-setup", G_CALLBACK(on_request_page_setup), job);
  g_signal_connect(operation, "draw-page", G_CALLBACK(on_draw_page), job);
  // Connected before the run, since the operation may finish inside it, and ahead of the handler
  // that releases the operation, so the answer goes out while the job still exists.
  g_signal_connect(operation, "done", G_CALLBACK(on_done), job);

  GtkPrintOperationAction action = GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG;
  if (export_to) {
    gtk_print_operation_set_export_filename(operation, export_to->c_str());
    action = GTK_PRINT_OPERATION_ACTION_EXPORT;
  }
  GtkPrintOperationResult result = gtk_print_operation_run(operation, action, parent, &error);
  if (result == GTK_PRINT_OPERATION_RESULT_IN_PROGRESS) {
    // The dialog runs on; the operation lives until its "done" signal, which releases it.
    g_signal_connect(operation, "done", G_CALLBACK(+[](GtkPrintOperation* op, GtkPrintOperationResult, gpointer) {
                       // The release waits for an idle turn of the main loop, so the operation and
                       // its job are not dropped in the middle of the operation's own signal.
                       g_idle_add(
                           [](gpointer p) -> gboolean {
                             g_object_unref(p);
                             return G_SOURCE_REMOVE;
                           },
                           op);
                     }),
                     nullptr);
    return;
  }
  // The run ended inside the call. If on_done has already answered, finish does nothing here;
  // otherwise this is the answer.
  if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
    job->finish(std::nullopt, error_text(operation, error));
  } else {
    job->finish(result == GTK_PRINT_OPERATION_RESULT_CANCEL ? PrintOutcome::Cancelled : PrintOutcome::Printed, {});
  }
  if (error) g_error_free(error);
  g_object_unref(operation);
}

}  // namespace tessel
