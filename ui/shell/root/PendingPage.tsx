// A route whose page is not built yet shows this plain page instead of nothing.
export function PendingPage({ title }: { title: string }) {
  return (
    <div className="app-page" data-testid="pending-page">
      <div className="app-page-header">
        <h1 className="app-page-title">{title}</h1>
      </div>
      <div className="app-empty-panel">
        <p>Esta página todavía no está disponible.</p>
      </div>
    </div>
  );
}
