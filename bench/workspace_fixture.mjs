// The benchmarks' workspace of realistic proportions, as store_bench.cpp makes it: per client 5
// projects, each with a budget, 10 tasks and 5 budget lines; 20 employees. The same `records`
// always gives the same document.
export function makeWorkspace(records) {
  let seed = 42n;
  const hex = "0123456789abcdef";
  const id = () => {
    let out = "";
    for (let i = 0; i < 36; ++i) {
      if (i === 8 || i === 13 || i === 18 || i === 23) { out += "-"; continue; }
      seed = (seed * 6364136223846793005n + 1442695040888963407n) & 0xffffffffffffffffn;
      out += hex[Number(seed >> 60n)];
    }
    return out;
  };
  let n = 0;
  const stamp = () => {
    const k = n++;
    const p = (v) => String(v).padStart(2, "0");
    return `2024-${p(1 + (k % 12))}-${p(1 + (k % 28))}T${p(k % 24)}:${p(k % 60)}:00.000Z`;
  };
  const d = { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] };
  for (let m = 0; m < 20; ++m) {
    const at = stamp();
    d.members.push({ id: id(), name: `Empleado ${m}`, lastName: "Apellido", birthDateISO: "", mobile: "",
      email: "empleado@example.com", role: "", colorHex: "#3b82f6", isActive: true, createdAt: at, updatedAt: at });
  }
  const clients = Math.max(1, Math.floor((records - 20) / 86));
  for (let c = 0; c < clients; ++c) {
    const at = stamp();
    const client = { id: id(), name: `Cliente ${c}`, contactPerson: "Persona de contacto", phone: "600 000 000",
      email: "cliente@example.com", address: "Calle Mayor 1, Madrid", cifNif: "B12345678", notes: "",
      createdAt: at, updatedAt: at };
    d.clients.push(client);
    for (let p = 0; p < 5; ++p) {
      const pat = stamp();
      const project = { id: id(), clientId: client.id, displayOrder: c * 5 + p + 1, name: `Proyecto ${p}`,
        scaleModel: "1:72", dimensions: "", materials: "madera, latón", colorHex: "#112233",
        startDateISO: "2024-02-01", deliveryDateISO: "2024-06-30", notes: "", priority: "normal",
        status: "pending", assignedTo: d.members[p].id, createdAt: pat, updatedAt: pat };
      d.projects.push(project);
      const bat = stamp();
      d.budgets.push({ projectId: project.id, budgetStatus: "draft", taxRate: 21, discount: 0,
        validUntil: "2024-03-01", notes: "", createdAt: bat, updatedAt: bat });
      for (let t = 0; t < 10; ++t) {
        const tat = stamp();
        d.tasks.push({ id: id(), projectId: project.id, order: t + 1, title: `Tarea ${t}`, startDateISO: "2024-02-01",
          endDateISO: "2024-02-10", durationDays: 10, memberId: d.members[t % 20].id, status: "pendiente",
          notes: "Notas de la tarea", createdAt: tat, updatedAt: tat });
      }
      for (let l = 0; l < 5; ++l) {
        const lat = stamp();
        d.budgetLines.push({ id: id(), projectId: project.id, order: l + 1, concept: `Concepto ${l}`, quantity: 2,
          unitPrice: 19.99, subtotal: 39.98, notes: "", createdAt: lat, updatedAt: lat });
      }
    }
  }
  return { schemaVersion: 1, data: d };
}
